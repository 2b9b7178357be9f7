"""Runs a program to its end and reads from the kernel what it used: its CPU time, user and
system, over all its threads, and its peak RSS. A ratio of CPU times holds on a busy machine,
where a wall time also counts the waits for a free core."""

import os
import subprocess
import sys


def pin_to_one_cpu():
    """Keeps this process, and so every program it runs, on one CPU of those it may use: the
    sides of a ratio then run on the same core, which on a machine whose cores differ in speed
    or share their caches unevenly moved the start-up ratio between runs by up to 0.09."""
    os.sched_setaffinity(0, {max(os.sched_getaffinity(0))})


def run(command, stdin_path=None, keep=False, quiet=False):
    """Runs the command once: returns its CPU time in ms, its output if kept (otherwise it goes
    to /dev/null, as does its error output when quiet), and its peak RSS in MiB. A failure ends
    the script, naming the command."""
    with open(stdin_path or os.devnull, "rb") as stdin:
        child = subprocess.Popen(command, stdin=stdin, stdout=subprocess.PIPE if keep else subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL if quiet else None)
        output = child.stdout.read() if keep else None
        if keep:
            child.stdout.close()
        _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{' '.join(map(str, command))} failed (status {child.returncode})")
    return (usage.ru_utime + usage.ru_stime) * 1e3, output, usage.ru_maxrss / 1024
