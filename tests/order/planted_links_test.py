"""Configures the tree with one link planted for each case and expects the
configuration to refuse it, naming the link.

    planted_links_test.py SOURCE_DIR WORK_DIR
"""
import shutil
import subprocess
import sys

# The planted link, and what the refusal must say.
CASES = [
    ("platform_gdi PRIVATE sfx_extract", "platform_gdi links sfx_extract"),
    ("platform_kernel PUBLIC sfx_common", "platform_kernel links sfx_common"),
    ("sfx_inflate PRIVATE platform_kernel", "sfx_inflate links platform_kernel"),
]


def main():
    source, work = sys.argv[1], sys.argv[2]
    failures = []
    for link, refusal in CASES:
        shutil.rmtree(work, ignore_errors=True)
        run = subprocess.run(["cmake", "-S", source, "-B", work, "-DSFX_TESTS=OFF", "-DSFX_BENCH=OFF",
                              "-DSFX_AARCH64=OFF", f"-DSFX_PLANTED_LINK={link}"],
                             capture_output=True, text=True)
        output = run.stdout + run.stderr
        if run.returncode == 0:
            failures.append(f"{link}: configured, although the link is not allowed")
        elif refusal not in " ".join(output.split()):
            failures.append(f"{link}: failed, but not on the planted link:\n{output[-3000:]}")
        else:
            print(f"{link}: refused")
    shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
