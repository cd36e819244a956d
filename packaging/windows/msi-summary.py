#!/usr/bin/python3
"""Sets an installer's package code and its creation and save times:

    msi-summary.py INSTALLER.msi {PACKAGE-CODE} UNIX-TIME

Debian's python3 and libmsi's GObject bindings (python3-gi, gir1.2-libmsi-1.0)."""
import sys

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

# A FILETIME counts 100 ns from 1601-01-01; Unix time seconds from 1970.
FILETIME_UNIX_EPOCH = 11644473600
FILETIME_PER_SECOND = 10_000_000


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    path, package_code, unix_time = argv[1], argv[2], int(argv[3])
    filetime = (unix_time + FILETIME_UNIX_EPOCH) * FILETIME_PER_SECOND
    database = Libmsi.Database.new(path, Libmsi.DbFlags.TRANSACT, None)
    summary = Libmsi.SummaryInfo.new(database, 3)
    summary.set_string(Libmsi.Property.UUID, package_code)
    summary.set_filetime(Libmsi.Property.CREATED_TM, filetime)
    summary.set_filetime(Libmsi.Property.LASTSAVED_TM, filetime)
    summary.persist()
    database.commit()


if __name__ == "__main__":
    main(sys.argv)
