"""Numbers as the bench's reports write them, and the files of rows they are
read from: what the side-by-side measurement (bench/process/) and the
Windows program's long run (bench/wine/) share.

A row is one line of a results file split at white space; a figure that
could not be read is written "-", and every statistic here passes over it.
"""

import math
import re


def is_number(token):
    return re.fullmatch(r"-?[0-9.]+", token) is not None


def to_number(token):
    """A token as a number; 0 for one that is none, as in a sum."""
    try:
        return float(token)
    except ValueError:
        return 0.0


def plain(value):
    """A computed number as the report prints one: whole numbers without a
    point, others to six significant digits."""
    if value == math.floor(value) and abs(value) < 1e16:
        return str(int(value))
    return "%.6g" % value


def median(tokens):
    """The median of the numeric tokens, "-" when there are none. The middle
    one of an odd count is given as it was written."""
    numbers = sorted((t for t in tokens if is_number(t)), key=float)
    if not numbers:
        return "-"
    middle = len(numbers) // 2
    if len(numbers) % 2:
        return numbers[middle]
    return plain((float(numbers[middle - 1]) + float(numbers[middle])) / 2)


def read_text(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return None


def read_rows(path):
    try:
        with open(path) as lines:
            return [line.split() for line in lines if line.strip()]
    except FileNotFoundError:
        return []


def column(rows, key_column, key, wanted):
    """Field `wanted` (1-based) of the rows whose field `key_column` is key."""
    return [row[wanted - 1] for row in rows
            if len(row) >= max(key_column, wanted) and row[key_column - 1] == key]


# --- rows of "run name figure..." ----------------------------------------------

def by_run(rows, name, col):
    """Field `col` (1-based) of a program's rows, by run."""
    return {row[0]: row[col - 1] for row in rows if row[1] == name and len(row) >= col}


def ratio_median(rows, name, col, mine="vantrel"):
    """The median over runs of Vantrel's figure over another program's."""
    mine = by_run(rows, mine, col)
    other = by_run(rows, name, col)
    return median(["%.2f" % (to_number(mine[r]) / to_number(other[r]))
                   for r in mine if to_number(other.get(r, "0")) > 0])


def difference_median(rows, name, other, col):
    """The median over runs of one program's figure less another's, both
    numbers, in the same run."""
    mine = by_run(rows, name, col)
    theirs = by_run(rows, other, col)
    return median([plain(float(mine[r]) - float(theirs[r])) for r in mine
                   if is_number(mine[r]) and is_number(theirs.get(r, "-"))])


def name_width(rows, names):
    """Room for the longest of the names shown, at least 12 characters."""
    return max([12] + [len(name) for name in names if any(row[1] == name for row in rows)])
