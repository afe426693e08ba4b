# A loopback FTP server for the update-check tests: one account per case,
# each with its own root. Usage: ftp_server.py ROOT; prints the port, then
# serves until stdin closes. Accounts are the folders under ROOT, password "pw".
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root = sys.argv[1]
authorizer = DummyAuthorizer()
for name in sorted(os.listdir(root)):
    authorizer.add_user(name, "pw", os.path.join(root, name), perm="elr")
handler = FTPHandler
handler.authorizer = authorizer
handler.passive_ports = None
server = FTPServer(("127.0.0.1", 0), handler)
print(server.address[1], flush=True)
threading.Thread(target=lambda: (sys.stdin.read(), server.close_all(), os._exit(0)), daemon=True).start()
server.serve_forever(handle_exit=False)
