# Sourced: makes sure Windows programs have a display. Starts a private Xvfb
# when there is none, and restarts the prefix's wineserver so that its desktop
# opens on that display.
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      _qx_xvfb=$!
      export DISPLAY=":$n"
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      trap 'kill $_qx_xvfb 2>/dev/null' EXIT
      break
    fi
  done
fi
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
