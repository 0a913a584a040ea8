"""The PDF reader of this tree against that of another revision, on the same files: the
open result, the length and a hash of the ANSI text each gives. A change meant only to
make the reader faster must give the same for every file; the first differences are
listed and the exit status is 1 when there are any.

The files: the committed fixtures and fuzz seeds, the fuzz targets' corpora that the
native build has grown, and the recall and readers benchmarks' PDFs where those have run.

  bash tools/bench.sh pdf-differential [--base REV] [files...]
  python3 bench/pdf_differential.py --build build/bench [--base main] [files...]
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys

# The libraries that the reader of PDF documents needs, in link order.
LIBRARIES = ["engine/libquorbix_readers.a", "engine/libquorbix_platform.a"]
SYSTEM_LIBRARIES = ["/usr/lib/x86_64-linux-gnu/libminizip.a", "-lz", "-lexpat", "-lcrypto"]


def default_files(tree):
    patterns = ["tests/**/*.pdf", "tests/fuzz/pdf_corpus/*", "build/native/tests/fuzz/pdf_corpus/*",
                "build/bench/recall/documents/pdf-*/*.pdf", "build/bench/readers/documents/pdf-made/*.pdf"]
    found = []
    for pattern in patterns:
        found += sorted(glob.glob(os.path.join(tree, pattern), recursive=True))
    return [f for f in dict.fromkeys(found) if os.path.isfile(f)]


def build_digest(tree, build, out):
    """Builds the reader's libraries of tree in build and links bench/pdf_digest.cpp of this
    tree against them into out."""
    if not os.path.exists(os.path.join(build, "build.ninja")):
        subprocess.run(["cmake", "-S", tree, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DCMAKE_C_COMPILER=clang-14", "-DCMAKE_CXX_COMPILER=clang++-14",
                        "-DQUORBIX_SANITIZE=OFF", "-DQUORBIX_FUZZ=OFF", "-DQUORBIX_BENCH=OFF",
                        "-DQUORBIX_WERROR=OFF"], check=True, stdout=subprocess.DEVNULL)
    jobs = os.environ.get("QUORBIX_JOBS", str(os.cpu_count()))
    subprocess.run(["cmake", "--build", build, "-j", jobs, "--target", "quorbix_readers",
                    "quorbix_platform"], check=True, stdout=subprocess.DEVNULL)
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pdf_digest.cpp")
    subprocess.run(["clang++-14", "-O2", "-std=c++17", "-I" + tree, "-o", out, source]
                   + [os.path.join(build, lib) for lib in LIBRARIES] + SYSTEM_LIBRARIES, check=True)


def digests(program, files):
    lines = {}
    for start in range(0, len(files), 500):
        out = subprocess.run([program] + files[start:start + 500], stdout=subprocess.PIPE,
                             check=True).stdout.decode("utf-8", "replace")
        for line in out.splitlines():
            name, rest = line.split("\t", 1)
            lines[name] = rest
    return lines


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build/bench", help="this tree's native Release build")
    ap.add_argument("--base", default="main", help="the revision to compare against")
    ap.add_argument("--work", default="build/bench/differential", help="working folder")
    ap.add_argument("files", nargs="*")
    args = ap.parse_args()
    tree = subprocess.run(["git", "rev-parse", "--show-toplevel"], stdout=subprocess.PIPE,
                          check=True, text=True).stdout.strip()
    work = os.path.abspath(args.work)
    base_tree = os.path.join(work, "tree")
    os.makedirs(work, exist_ok=True)
    if os.path.exists(base_tree):
        subprocess.run(["git", "worktree", "remove", "--force", base_tree], check=False)
        shutil.rmtree(base_tree, ignore_errors=True)
    subprocess.run(["git", "worktree", "add", "--detach", base_tree, args.base], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        build_digest(tree, os.path.abspath(args.build), os.path.join(work, "digest-this"))
        build_digest(base_tree, os.path.join(work, "build"), os.path.join(work, "digest-base"))
    finally:
        subprocess.run(["git", "worktree", "remove", "--force", base_tree], check=False)
    files = [os.path.abspath(f) for f in args.files] or default_files(tree)
    this = digests(os.path.join(work, "digest-this"), files)
    base = digests(os.path.join(work, "digest-base"), files)
    differing = [f for f in files if this.get(f) != base.get(f)]
    with_text = sum(1 for f in files if this.get(f, "0\t0").split("\t")[1] != "0")
    print("%d files (%d with text, %d bytes of it), %d differ from %s"
          % (len(files), with_text, sum(int(v.split("\t")[1]) for v in this.values()),
             len(differing), args.base))
    for f in differing[:20]:
        print("%s: %s here, %s in %s" % (f, this.get(f), base.get(f), args.base))
    sys.exit(1 if differing else 0)


if __name__ == "__main__":
    main()
