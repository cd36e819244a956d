#!/usr/bin/env python3
"""The peers of the side-by-side measurement, set up and started.

bench/process/side-by-side.sh calls this once a run, among the measured
programs' interfaces:

  start_peers.py --work DIR --peers bench/process/peers --tmux-socket NAME [--netns NS]

It starts the desktop monitors gkrellm, conky and xosview, each with a HOME
of its own in DIR holding a copy of its configuration from bench/process/peers (so
nothing of the user's is read or written) and its output in DIR/NAME.log,
and the terminal monitors nload, bmon and ifstat in a detached tmux session
on the socket NAME. Each updates once a second. Prints a "name pid" line for
each monitor and for the tmux server once all of them run; when one does not
start, says which, ends the monitors it started and exits 1.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

TERMINAL_MONITORS = [("nload", "exec nload -t 1000"), ("bmon", "exec bmon -r 1"), ("ifstat", "exec ifstat 1")]


def xrm_args(path):
    """xosview's resources as -xrm arguments: one a line of the file, but
    for blank lines and comments."""
    args = []
    with open(path) as lines:
        for line in lines:
            line = line.rstrip("\n")
            if line and not line.startswith("!"):
                args += ["-xrm", line]
    return args


def desktop_commands(peers):
    return {
        "gkrellm": ["gkrellm", "-g", "+20+20"],
        "conky": ["conky", "-c", os.path.abspath(os.path.join(peers, "conky.conf"))],
        "xosview": ["xosview"] + xrm_args(os.path.join(peers, "xosview", "Xdefaults")),
    }


def start_desktop_monitor(name, command, work, peers, in_ns):
    home = os.path.join(work, "home-" + name)
    os.makedirs(home, exist_ok=True)
    config = os.path.join(peers, name)
    if os.path.isdir(config):
        shutil.copytree(config, home, dirs_exist_ok=True)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), XENVIRONMENT="/dev/null")
    with open(os.path.join(work, name + ".log"), "w") as log:
        return subprocess.Popen(in_ns + command, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT)


def start_terminal_monitors(socket, in_ns):
    """Pids of the monitors found in the tmux panes, and of the tmux server."""
    tmux = ["tmux", "-L", socket]
    (_, first_command), *others = TERMINAL_MONITORS
    subprocess.run(in_ns + tmux + ["-f", "/dev/null", "new-session", "-d", "-s", "bench", "-x", "160", "-y", "48",
                                   first_command], check=True)
    for _, command in others:
        subprocess.run(tmux + ["new-window", "-d", "-t", "bench", command], check=True)
    time.sleep(0.5)
    panes = subprocess.run(tmux + ["list-panes", "-s", "-t", "bench", "-F", "#{pane_pid} #{pane_current_command}"],
                           check=True, capture_output=True, text=True).stdout
    pids = {}
    for line in panes.splitlines():
        pid, _, command = line.partition(" ")
        pids[command] = int(pid)
    server = subprocess.run(tmux + ["display-message", "-p", "#{pid}"], check=True, capture_output=True,
                            text=True).stdout
    pids["tmux-server"] = int(server)
    return pids


def not_started(desktop, terminal, work):
    """Why a monitor is not running, or None when all are."""
    for name, _ in TERMINAL_MONITORS:
        if name not in terminal:
            return "%s did not start in tmux" % name
    for name, process in desktop.items():
        if process.poll() is not None:
            with open(os.path.join(work, name + ".log")) as log:
                return "%s did not start:\n%s" % (name, log.read())
    return None


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--work", required=True, help="the homes and logs of the desktop monitors go here")
    parser.add_argument("--peers", required=True, help="the folder of their configurations")
    parser.add_argument("--tmux-socket", required=True)
    parser.add_argument("--netns", default="", help="the network namespace they run in; none: this one")
    args = parser.parse_args(argv)
    in_ns = ["ip", "netns", "exec", args.netns] if args.netns else []

    desktop = {}
    terminal = {}
    try:
        for name, command in desktop_commands(args.peers).items():
            desktop[name] = start_desktop_monitor(name, command, args.work, args.peers, in_ns)
        terminal = start_terminal_monitors(args.tmux_socket, in_ns)
        why = not_started(desktop, terminal, args.work)
    except (OSError, subprocess.CalledProcessError) as error:
        why = str(error)
    if why:
        # The tmux server goes with the caller's clean-up.
        print("side-by-side: " + why, file=sys.stderr)
        for process in desktop.values():
            process.terminate()
        sys.exit(1)
    for name, process in desktop.items():
        print(name, process.pid)
    for name, pid in terminal.items():
        print(name, pid)


if __name__ == "__main__":
    main()
