"""Builds each planted order check and expects its link to fail on the
planted upward call, named as an undefined reference.

    planted_calls_test.py BUILD_DIR TARGET=SYMBOL...
"""
import subprocess
import sys


def main():
    build = sys.argv[1]
    failures = []
    for pair in sys.argv[2:]:
        target, symbol = pair.split("=", 1)
        run = subprocess.run(["cmake", "--build", build, "--target", target],
                             capture_output=True, text=True)
        output = run.stdout + run.stderr
        if run.returncode == 0:
            failures.append(f"{target}: linked, although it calls {symbol} upward")
        elif "undefined reference to" not in output or symbol not in output:
            failures.append(f"{target}: failed, but not on the planted call to {symbol}:\n{output[-3000:]}")
        else:
            print(f"{target}: refused, {symbol} is undefined")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
