#!/usr/bin/env python3
"""zip_tree.py ARCHIVE FOLDER

Packs FOLDER into the zip ARCHIVE, under FOLDER's own name, so that the same
files always give the same bytes: members in sorted order, every date the
one of SOURCE_DATE_EPOCH (the release's commit; 1980-01-01 without it, the
first date a zip can hold), modes 755 for executables and 644 for the rest,
no owners and no extra fields. The zip tool of a system writes the local
time zone, the owners and the access times, which differ between machines.
"""
import os
import sys
import time
import zipfile


def zip_date():
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))
    return time.gmtime(max(epoch, 315532800))[:6]


def member(name, mode, date):
    info = zipfile.ZipInfo(name, date_time=date)
    info.create_system = 3  # Unix, so that unzip restores the modes below
    info.external_attr = mode << 16
    return info


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: zip_tree.py ARCHIVE FOLDER")
    archive, folder = sys.argv[1], os.path.normpath(sys.argv[2])
    top = os.path.basename(folder)
    date = zip_date()
    entries = []
    for root, dirs, files in os.walk(folder):
        relative = os.path.relpath(root, folder)
        prefix = top if relative == "." else top + "/" + relative.replace(os.sep, "/")
        entries.append((prefix + "/", None))
        entries += [(prefix + "/" + name, os.path.join(root, name)) for name in files]
    entries.sort()
    with zipfile.ZipFile(archive, "w") as out:
        for name, path in entries:
            if path is None:
                info = member(name, 0o40755, date)
                info.external_attr |= 0x10  # the MS-DOS directory flag
                out.writestr(info, b"")
                continue
            executable = os.access(path, os.X_OK)
            info = member(name, 0o100755 if executable else 0o100644, date)
            with open(path, "rb") as source:
                out.writestr(info, source.read(), compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)


if __name__ == "__main__":
    main()
