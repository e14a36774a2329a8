#!/usr/bin/env python3
"""The duplicate search's peers on a tree of the benchmark library's shape.

Lays out, in a temporary folder, the same 50,265 files that
duplicates_bench.cpp stores as rows: 33,000 episodes in 330 show folders and
15,000 films in folders of their own, with the same groups (a second release
of one size under one title, byte copies, hard links). Sizes are small and
the files sparse, so the tree costs no disk, yet every file has its own size
except where the library's rows share one. Then times `fdupes -r` and
`rdfind -dryrun true` over it, which walk the tree, compare sizes and hash
the files that share one.

    python3 bench/duplicates_peers.py [runs]
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SHOWS = 330
EPISODES_PER_SHOW = 100
FILMS = 15000


def write_file(path, size, tag):
    """A sparse file of `size` bytes whose first bytes are `tag`."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(tag.encode())
        out.truncate(size)


def episode_path(root, folder, show, number):
    season = 1 + number // 25
    episode = 1 + number % 25
    name = f"Generated Show {show}"
    return os.path.join(root, folder, name, f"Season {season}",
                        f"{name} - S{season:02d}E{episode:02d} - Chapter {number}.mkv")


def film_path(root, folder, number, suffix=""):
    year = 1950 + number % 70
    title = f"Generated Film {number}"
    return os.path.join(root, folder, f"{title} ({year})", f"{title} ({year}){suffix}.mkv")


def lay_out(root):
    files = 0
    for show in range(SHOWS):
        for number in range(EPISODES_PER_SHOW):
            index = show * EPISODES_PER_SHOW + number
            size = 4096 + index * 3
            write_file(episode_path(root, "TV", show, number), size, f"e-{index}")
            files += 1
            if index % 100 == 7:
                write_file(episode_path(root, "TV again", show, number), size, f"e2-{index}")
                files += 1
            elif index % 50 == 3:
                write_file(episode_path(root, "Backup", show, number), size, f"e-{index}")
                files += 1
    base = 4096 + SHOWS * EPISODES_PER_SHOW * 3
    for number in range(FILMS):
        size = base + number * 5
        first = film_path(root, "Movies", number)
        write_file(first, size, f"f-{number}")
        files += 1
        if number % 100 == 11:
            link = film_path(root, "Linked", number)
            os.makedirs(os.path.dirname(link), exist_ok=True)
            os.link(first, link)
            files += 1
        if number % 20 == 5:
            write_file(film_path(root, "Movies 2", number, " Remastered"), size, f"f2-{number}")
            files += 1
        elif number % 40 == 9:
            write_file(film_path(root, "Backup", number), size, f"f-{number}")
            files += 1
    return files


def time_runs(command, runs):
    seconds = []
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True)  # warm-up
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
        seconds.append(time.perf_counter() - start)
    return seconds


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    missing = [tool for tool in ("fdupes", "rdfind") if shutil.which(tool) is None]
    if missing:
        sys.exit(f"duplicates_peers: {' and '.join(missing)} not installed (scripts/install-deps.sh installs them)")
    with tempfile.TemporaryDirectory() as root:
        files = lay_out(root)
        results = os.path.join(root, "rdfind-results.txt")
        print(f"{files} files, load {os.getloadavg()[0]:.1f}, {os.cpu_count()} logical processors")
        for name, command in (("fdupes", ["fdupes", "-r", "-q", root]),
                              ("rdfind", ["rdfind", "-dryrun", "true", "-outputname", results, root])):
            seconds = time_runs(command, runs)
            print(f"{name}: min {min(seconds) * 1000:.0f} ms, median {statistics.median(seconds) * 1000:.0f} ms, "
                  f"max {max(seconds) * 1000:.0f} ms over {runs} runs")


if __name__ == "__main__":
    main()
