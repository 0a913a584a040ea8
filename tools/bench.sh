#!/usr/bin/env bash
# The benchmarks.
#
#   tools/bench.sh [options]        Quorbix against SQLite FTS5, Recoll and ripgrep on a
#                                   corpus of real documentation: installs the peers and the
#                                   documentation packages, builds Quorbix (native Release in
#                                   build/bench, the Windows build in build/windows), prints
#                                   one table and writes it to build/bench/results.md.
#                                   Options go to bench/compare.py (--help lists them).
#   tools/bench.sh profile [query]  perf profiles of the native Release build on that corpus:
#                                   the index build, and the search of query (default
#                                   "kernel") run 200 times; reports in build/bench/profile.
#   tools/bench.sh recall [args]    The recall benchmark: installs Debian's documentation in
#                                   English and ten Western European languages and in those of
#                                   other code pages, builds the native Release build's
#                                   recall_probe and prints which words a reader sees in them
#                                   a search finds, and the documents not read, the plain texts
#                                   also saved by LibreOffice as .doc and .rtf, under
#                                   Windows-1252 and then 1250, 1251, 1253, 1254, 1258 and
#                                   65001 (bench/recall.py; args go to it, --code-page N for
#                                   one code page alone).
#   tools/bench.sh readers [args]  The readers' speed on one core: a real text as plain text
#                                   and saved by LibreOffice as every text document format and
#                                   as PDF, and the PDFs Debian's packages ship, each format's
#                                   cost per byte of text against plain text of the same text
#                                   (bench/reader_speed.py; args go to it).
#   tools/bench.sh pdf-differential [--base REV] [files]
#                                   The PDF reader of this tree against that of REV (default
#                                   main) on the same PDFs: what each gives must be the same
#                                   (bench/pdf_differential.py).
#   tools/bench.sh micro [args]     The Google Benchmark programs of the native Release build;
#                                   args go to the benchmark program, e.g.
#                                   tools/bench.sh micro --benchmark_filter=Scan
#                                   (--benchmark_... arguments alone mean micro as well).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
jobs="${QUORBIX_JOBS:-$(nproc)}"

configure_native_release() {
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DQUORBIX_SANITIZE=OFF -DQUORBIX_FUZZ=OFF -DQUORBIX_BENCH=ON -DQUORBIX_WERROR=ON >/dev/null
}

# Installs the Debian packages named that are missing.
install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "bench: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The corpus's packages; Python's sqlite3 (with FTS5) comes with python3.
corpus_packages=(linux-doc-6.1 python3.11-doc python3)

assemble_corpus() {
  python3 -c 'import sys; sys.path.insert(0, "bench"); import corpus
corpus.assemble("build/bench/corpus")'
}

# The recall benchmark's packages (bench/recall.py names them).
recall_packages=(debian-handbook linux-doc-6.1 python3.11-doc
  debian-reference-de debian-reference-es debian-reference-fr debian-reference-it
  debian-reference-pt developers-reference-de developers-reference-fr developers-reference-it
  maint-guide-de maint-guide-es maint-guide-fr maint-guide-it installation-guide-amd64
  libreoffice-writer libreoffice-calc libreoffice-impress
  r-doc-pdf asymptote-doc gnuplot-doc texlive-latex-base-doc poppler-utils)
# The code pages the recall benchmark runs the engine under, after Windows-1252.
recall_code_pages=(1250 1251 1253 1254 1258 65001)

case "${1:-}" in
  recall)
    shift
    install_packages "${recall_packages[@]}" python3 libreoffice-writer
    configure_native_release
    cmake --build build/bench -j "$jobs" --target recall_probe
    probe=(python3 bench/recall.py --probe build/bench/bench/recall_probe --work build/bench/recall)
    # One code page asked for, or Windows-1252 and then every other one.
    case " $* " in *" --code-page "*) exec "${probe[@]}" "$@" ;; esac
    "${probe[@]}" "$@"
    for code_page in "${recall_code_pages[@]}"; do "${probe[@]}" --code-page "$code_page" "$@"; done
    exit 0
    ;;
  readers)
    shift
    install_packages debian-reference-fr debian-reference-de libreoffice-writer python3 util-linux \
      poppler-utils r-doc-pdf asymptote-doc gnuplot-doc texlive-latex-base-doc
    configure_native_release
    cmake --build build/bench -j "$jobs" --target reader_timer
    exec python3 bench/reader_speed.py --timer build/bench/bench/reader_timer --work build/bench/readers "$@"
    ;;
  pdf-differential)
    shift
    configure_native_release
    exec python3 bench/pdf_differential.py --build build/bench "$@"
    ;;
  micro | --benchmark*)
    [ "${1:-}" = micro ] && shift
    configure_native_release
    cmake --build build/bench -j "$jobs" --target quorbix_bench
    exec build/bench/bench/quorbix_bench "$@"
    ;;
  profile)
    query="${2:-kernel}"
    install_packages "${corpus_packages[@]}" linux-perf
    bash tools/setup.sh
    configure_native_release
    cmake --build build/bench -j "$jobs" --target engine_timer
    assemble_corpus
    out="$here/build/bench/profile"
    rm -rf "$out"
    mkdir -p "$out/index"
    timer="$here/build/bench/bench/engine_timer"
    perf record -q -F 2000 -o "$out/build.data" \
      "$timer" build "$out/index/" "$here/build/bench/corpus/documents" >/dev/null
    perf record -q -F 2000 -o "$out/search.data" \
      "$timer" search "$out/index/" "$out/page.rtf" 200 60 "$query" >/dev/null
    for what in build search; do
      perf report -i "$out/$what.data" --stdio --no-children --percent-limit 0.5 \
        2>/dev/null | grep -v '^#' | grep -v '^$' >"$out/$what.txt"
      echo "== $what: functions by their own share of the samples ($out/$what.txt) =="
      head -15 "$out/$what.txt"
    done
    exit 0
    ;;
esac

install_packages "${corpus_packages[@]}" ripgrep recollcmd util-linux
bash tools/setup.sh
configure_native_release
cmake --build build/bench -j "$jobs" --target engine_timer
bash tools/build.sh windows

source tools/wine-env.sh
wine regsvr32 /s "$(winepath -w build/windows/engine/interface/quorbix.dll)"
python3 bench/compare.py --build build "$@"
