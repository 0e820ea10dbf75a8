# Lists a compound file as read by olefile: one line per storage, one per stream with its size and SHA-256.
import hashlib
import sys

import olefile

ole = olefile.OleFileIO(sys.argv[1])
for entry in ole.listdir(streams=False, storages=True):
    print("storage", "/".join(entry))
for entry in ole.listdir(streams=True, storages=False):
    data = ole.openstream(entry).read()
    print("stream", "/".join(entry), len(data), hashlib.sha256(data).hexdigest())
