#!/usr/bin/env python3
"""End-to-end tests: runs a built program behind pipes and checks the exact bytes.

Usage: e2e_test.py --suite {dialogue,live,faults,broken} [--launcher COMMAND] [--crlf]
              [--memory-limit MIB] {elencora,fattorizza} PROGRAM

--launcher runs the program through another command (Wine for the Windows programs,
valgrind); --crlf maps every line end typed and expected to CR LF, as on a Windows
console; --memory-limit caps the address space of the program in the faults suite;
--budget gives the whole suite its seconds (by default 270), within the test's own
timeout.

Every wait of the suite, for a run to end or for bytes to arrive, lasts as long as the
suite's budget has left, not a fixed time of its own: on a busy machine a Windows
program's first start under Wine and qemu can take tens of seconds, and slower is no
failure. A program that truly hangs fails the suite when its budget runs out.
The broken suite is the part of the faults suite that needs no Linux process: standard
output closed or full.
"""

import argparse
import os
import resource
import select
import shlex
import signal
import subprocess
import sys
import threading
import time

budget_ends = 0.0

PROMPTS = {
    "elencora": b"Genera numeri primi fino a: ",
    "fattorizza": b"Software per fattorizzare numeri naturali\nDammi un numero: ",
}

failures = []
launcher = []
SKIPPED = 77
line_end = b"\n"
memory_limit = None


def left():
    """The seconds that the suite's budget has left, at least a tenth of one."""
    return max(0.1, budget_ends - time.monotonic())


def command(program):
    return launcher + [program]


def console(text):
    """Text as the console carries it, with the platform's line ends."""
    return text.replace(b"\n", line_end)


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


def primes_up_to(limit):
    """The primes up to limit, by a sieve of the test's own."""
    if limit < 2:
        return []
    flags = bytearray([1]) * (limit + 1)
    flags[0] = flags[1] = 0
    for i in range(2, int(limit ** 0.5) + 1):
        if flags[i]:
            flags[i * i :: i] = bytes(len(range(i * i, limit + 1, i)))
    return [i for i in range(limit + 1) if flags[i]]


def listing(limit):
    return b"".join(b"%d\n" % p for p in primes_up_to(limit))


def once_more_if_killed(start, result_of=lambda outcome: outcome):
    """start(), and once more where its run, result_of(what start returned), was one under
    a launcher that ended by SIGKILL, which no path of the programs raises, and which
    Wine's server sends to an exiting process that a busy machine holds up (seen with the
    32-bit programs under qemu-i386 at load 20): such a run says nothing of the program.
    result_of gives None for a run that the test itself ended."""
    outcome = start()
    result = result_of(outcome)
    if launcher and result is not None and result.returncode == -signal.SIGKILL:
        print(f"note: {result.args!r} killed by SIGKILL under the launcher; run again",
              flush=True)
        outcome = start()
    return outcome


def run(program, typed, **kwargs):
    def once():
        return subprocess.run(
            command(program), input=console(typed), capture_output=True, timeout=left(),
            **kwargs
        )
    return once_more_if_killed(once)


def expect_dialogue(program, typed, expected_out, label):
    result = run(program, typed)
    expected_out = console(expected_out)
    check(result.stdout == expected_out,
          f"{label}: stdout {result.stdout[:200]!r} != {expected_out[:200]!r}")
    check(result.stderr == b"", f"{label}: stderr {result.stderr[:200]!r}")
    check(result.returncode == 0, f"{label}: exit status {result.returncode}")


# ---- Dialogue: typed input against the exact output ------------------------------

ELENCORA_CASES = [
    (b"20\n", listing(20)),
    (b"2\n", b"2\n"),
    (b"3\n", b"2\n3\n"),
    (b"19\n", listing(19)),
    (b"18\n", listing(17)),
    (b"1\n", b""),
    (b"0\n", b""),
    (b"-5\n", b""),
    (b"-2147483648\n", b""),
    (b"010\n", b"2\n3\n5\n7\n"),
    (b"0x14\n", listing(20)),
    (b"08\n", b""),
    (b"20abc\n", listing(20)),
    (b"20 30\n", listing(20)),
    (b"\n\n  \t20\n", listing(20)),
    (b"20", listing(20)),
    (b"abc\n", b""),
    (b"0x\n", b""),
    (b"", b""),
    (b"\n\n\n", b""),
    (b"\0\0\0", b""),
    (b"0" * 1000000 + b"\n", b""),
    (b"100000\n", listing(100000)),
]

FATTORIZZA_CASES = [
    (b"360\n", b"2^3\n3^2\n5^1\n"),
    (b"210\n", b"2^1\n3^1\n5^1\n7^1\n"),
    (b"2\n", b"2^1\n"),
    (b"97\n", b"97^1\n"),
    (b"512\n", b"2^9\n"),
    (b"1\n", b""),
    (b"0\n", b""),
    (b"-12\n", b""),
    (b"-2147483648\n", b""),
    (b"0x1F\n", b"31^1\n"),
    (b"012\n", b"2^1\n5^1\n"),
    (b"2147483646\n", b"2^1\n3^2\n7^1\n11^1\n31^1\n151^1\n331^1\n"),
    (b"1073741824\n", b"2^30\n"),
    (b"1162261467\n", b"3^19\n"),
    (b"2147117569\n", b"46337^2\n"),
    (b"  360abc\n", b"2^3\n3^2\n5^1\n"),
    (b"abc\n", b""),
    (b"- 5\n", b""),
    (b"0x\n", b""),
    (b"", b""),
    (b"\n \n", b""),
    (b"\0", b""),
    (b"0" * 1000000, b""),
]


def suite_dialogue(name, program):
    prompt = PROMPTS[name]
    cases = ELENCORA_CASES if name == "elencora" else FATTORIZZA_CASES
    for typed, lines in cases:
        expect_dialogue(program, typed, prompt + lines, f"typed {typed[:24]!r}")
    if name == "elencora":
        # pi(10^k): the number of primes up to each power of ten.
        for limit, count in [(10, 4), (100, 25), (1000, 168), (10000, 1229),
                             (1000000, 78498)]:
            result = run(program, b"%d\n" % limit)
            body = result.stdout[len(console(prompt)):]
            lines = body.count(line_end)
            check(result.stdout.startswith(console(prompt)) and lines == count,
                  f"limit {limit}: {lines} lines, expected {count}")
            words = body.split()
            if not all(word.isdigit() for word in words):
                check(False, f"limit {limit}: a line that is not a number in {body[:200]!r}")
                continue
            numbers = [int(word) for word in words]
            check(all(a < b for a, b in zip(numbers, numbers[1:])),
                  f"limit {limit}: not strictly increasing")
            check(bool(numbers) and numbers[-1] <= limit,
                  f"limit {limit}: last line {numbers[-1] if numbers else 'missing'}")


# ---- Live: both streams as pipes, output watched as it arrives ---------------------

def read_exactly(stream, count, seconds):
    """Reads count bytes from a pipe, giving up after seconds."""
    data = b""
    deadline = time.monotonic() + seconds
    while len(data) < count:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            break
        chunk = os.read(stream.fileno(), count - len(data))
        if not chunk:
            break
        data += chunk
    return data


def suite_live(name, program):
    prompt = console(PROMPTS[name])
    proc = subprocess.Popen(command(program), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    try:
        shown = read_exactly(proc.stdout, len(prompt), left())
        check(shown == prompt, f"before any input: {shown!r}")
        check(proc.poll() is None, "ended before any input")

        if name == "elencora":
            typed, first = b"2000000000\n", b"2\n3\n5\n7\n11\n"
        else:
            # 2 * 1073741789: the walk towards the large factor takes minutes.
            typed, first = b"2147483578\n", b"2^1\n"
        typed, first = console(typed), console(first)
        proc.stdin.write(typed)
        proc.stdin.flush()
        arrived = read_exactly(proc.stdout, len(first), left())
        check(arrived == first, f"after {typed!r}: {arrived!r}")
        check(proc.poll() is None, "ended instead of going on with the walk")
    finally:
        proc.kill()
        proc.wait()
    check(finished(proc).stderr == b"", "stderr not empty")

    # A number of 15 characters is complete: its result comes at once, although the
    # input stays open and nothing more is typed.
    typed, heard = {"elencora": (b"000000000000024", b"2\n3\n5\n7\n11\n13\n17\n19\n"),
                    "fattorizza": (b"000000000000012", b"2^1\n5^1\n")}[name]
    heard = console(heard)

    def held_open():
        proc = subprocess.Popen(command(program), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
        shown = arrived = b""
        still_running = False
        try:
            shown = read_exactly(proc.stdout, len(prompt), left())
            proc.stdin.write(typed)
            proc.stdin.flush()
            # Its result comes before any more input or the input's end: it waits on
            # neither.
            arrived = read_exactly(proc.stdout, len(heard), left())
            try:
                proc.wait(timeout=left())
            except subprocess.TimeoutExpired:
                still_running = True
        finally:
            proc.kill()
            proc.wait()
            proc.stdin.close()
        return shown, arrived, still_running, finished(proc)

    shown, arrived, still_running, result = once_more_if_killed(
        held_open, lambda outcome: None if outcome[2] else outcome[3])
    check(shown == prompt, "15 characters: prompt")
    check(arrived == heard, f"15 characters, input held open: {arrived!r}")
    check(not still_running, "15 characters, input held open: still running")
    expect_quiet_end("15 characters, input held open", result)

    # A reader that goes away in the middle ends the run at the next line, whose write
    # fails, instead of leaving the program computing for no one. With SIGPIPE at its
    # default, Linux ends it by the signal; ignored, as a parent may leave it, or on
    # Windows, where there is no such signal, the program ends with status 1.
    for ignored in (False, True):
        def prepare(ignored=ignored):
            if ignored:
                signal.signal(signal.SIGPIPE, signal.SIG_IGN)
        label = "reader gone, SIGPIPE " + ("ignored" if ignored else "default")
        proc = subprocess.Popen(command(program), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, preexec_fn=prepare)
        if name == "elencora":
            # Two lines of a listing that would take the best part of an hour.
            typed, heard = b"2000000000\n", prompt + console(b"2\n3\n")
            proc.stdin.write(console(typed))
            proc.stdin.flush()
            check(read_exactly(proc.stdout, len(heard), left()) == heard, f"{label}: first lines")
            proc.stdout.close()
        else:
            # Gone before the first factor, 2, whose line is written at once; the second
            # factor, 1073741789, lies minutes away.
            check(read_exactly(proc.stdout, len(prompt), left()) == prompt, f"{label}: prompt")
            proc.stdout.close()
            proc.stdin.write(console(b"2147483578\n"))
        proc.stdin.close()
        try:
            proc.wait(timeout=left())
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            check(False, f"{label}: still running")
        status = 1 if ignored or line_end != b"\n" else -signal.SIGPIPE
        expect_quiet_end(label, finished(proc), status=status)


# ---- Faults: broken streams and endless input --------------------------------------

def feed_endlessly(proc, chunk, seconds):
    """Writes chunk over and over until the program stops reading or time is up."""
    deadline = time.monotonic() + seconds
    try:
        while time.monotonic() < deadline:
            proc.stdin.write(chunk)
            proc.stdin.flush()
    except (BrokenPipeError, OSError):
        pass


def limit_memory():
    """Caps the address space of the program about to start, where a cap is set."""
    if memory_limit:
        resource.setrlimit(resource.RLIMIT_AS, (memory_limit, memory_limit))


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def finished(proc):
    """What a program that has ended left on its pipes, with its exit status."""
    out = proc.stdout.read() if proc.stdout and not proc.stdout.closed else None
    err = proc.stderr.read()
    for stream in (proc.stdout, proc.stderr):
        if stream:
            stream.close()
    return subprocess.CompletedProcess(proc.args, proc.returncode, out, err)


def expect_quiet_end(label, result, expected_out=None, status=0):
    check(result.stderr == b"", f"{label}: stderr {result.stderr[:200]!r}")
    check(result.returncode == status, f"{label}: status {result.returncode}, expected {status}")
    if expected_out is not None:
        check(result.stdout == expected_out, f"{label}: stdout {result.stdout[:200]!r}")


def suite_faults(name, program):
    prompt = PROMPTS[name]

    # Standard input closed, or a directory: no number, nothing written after the prompt.
    result = subprocess.run(command(program), capture_output=True, timeout=left(),
                            stdin=subprocess.DEVNULL, preexec_fn=lambda: os.close(0))
    expect_quiet_end("stdin closed", result, prompt)
    directory = os.open("/", os.O_RDONLY)
    try:
        result = subprocess.run(command(program), capture_output=True, timeout=left(),
                                stdin=directory)
    finally:
        os.close(directory)
    expect_quiet_end("stdin a directory", result, prompt)

    # Endless input that holds no number, or only a number's first 15 characters, ends
    # the read at once.
    for chunk in (b"\0" * 4096, b"x" * 4096, b"0" * 4096):
        proc = subprocess.Popen(command(program), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, preexec_fn=limit_memory)
        feeder = threading.Thread(target=feed_endlessly, args=(proc, chunk, 30))
        feeder.start()
        proc.wait(timeout=left())
        feeder.join()
        expect_quiet_end(f"endless {chunk[:1]!r}", finished(proc), prompt)

    # Endless white space: the read keeps waiting, in flat memory, until the input ends.
    proc = subprocess.Popen(command(program), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, preexec_fn=limit_memory)
    feeder = threading.Thread(target=feed_endlessly, args=(proc, b" \n\t" * 4096, 3))
    feeder.start()
    time.sleep(0.5)
    before = resident_kib(proc.pid)
    time.sleep(2)
    after = resident_kib(proc.pid)
    check(proc.poll() is None, "endless white space: stopped waiting")
    feeder.join()
    proc.stdin.close()
    proc.wait(timeout=left())
    check(after - before < 1024, f"endless white space: memory grew {before} -> {after} KiB")
    expect_quiet_end("endless white space", finished(proc), prompt)

    suite_broken(name, program)


def suite_broken(name, program):
    """Standard output closed, or full: the first line that cannot be written ends the
    run with status 1, before any walking for no one, and still without a word. So
    does a prompt that cannot be written, even when no line would follow it."""
    walking = b"2000000000\n" if name == "elencora" else b"2147483578\n"
    quiet = b"0\n" if name == "elencora" else b"1\n"
    def closed(typed):
        return subprocess.run(command(program), input=typed, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, timeout=left(),
                              preexec_fn=lambda: os.close(1))

    def full(typed):
        with open("/dev/full", "wb") as device:
            return subprocess.run(command(program), input=typed, stdout=device,
                                  stderr=subprocess.PIPE, timeout=left())

    for typed in (walking, quiet):
        for label, start in (("stdout closed", closed), ("stdout full", full)):
            result = once_more_if_killed(lambda: start(typed))
            expect_quiet_end(f"{label}, typed {typed!r}", result, status=1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--suite", choices=["dialogue", "live", "faults", "broken"],
                        required=True)
    parser.add_argument("--launcher")
    parser.add_argument("--crlf", action="store_true")
    parser.add_argument("--memory-limit", type=int, metavar="MIB")
    parser.add_argument("--budget", type=float, default=270, metavar="SECONDS")
    parser.add_argument("name", choices=sorted(PROMPTS))
    parser.add_argument("program")
    args = parser.parse_args()
    global line_end, memory_limit, budget_ends
    budget_ends = time.monotonic() + args.budget
    if args.launcher:
        launcher.extend(shlex.split(args.launcher))
        # A launcher that cannot run here says why and ends with 77: the suite is then
        # skipped, neither passed nor failed.
        probe = subprocess.run(launcher + ["--version"], capture_output=True)
        if probe.returncode == SKIPPED:
            print(probe.stderr.decode(errors="replace").strip(), flush=True)
            return SKIPPED
    if args.memory_limit:
        memory_limit = args.memory_limit << 20
    if args.crlf:
        line_end = b"\r\n"
    try:
        {"dialogue": suite_dialogue, "live": suite_live, "faults": suite_faults,
         "broken": suite_broken}[args.suite](args.name, args.program)
    except subprocess.TimeoutExpired as timeout:
        check(False, f"still running when the suite's {args.budget:g} s ran out: {timeout.cmd}")
    print(f"{args.name} {args.suite}: {len(failures)} failed", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
