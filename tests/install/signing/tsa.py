"""A time-stamp server (RFC 3161 over HTTP) on 127.0.0.1 for the signing test: each request
answered by openssl ts with tsa.cnf, in the folder DIR that holds the server's certificate
and key. It listens on a free port, which it writes to DIR/tsa.port once it listens.
Usage: tsa.py DIR"""
import http.server
import os
import subprocess
import sys
import tempfile

folder = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers["Content-Length"]))
        with tempfile.TemporaryDirectory() as scratch:
            with open(os.path.join(scratch, "query"), "wb") as f:
                f.write(query)
            subprocess.run(["openssl", "ts", "-reply", "-config", "tsa.cnf",
                            "-queryfile", os.path.join(scratch, "query"), "-out", os.path.join(scratch, "reply")],
                           cwd=folder, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(os.path.join(scratch, "reply"), "rb") as f:
                reply = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(os.path.join(folder, "tsa.port.part"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "tsa.port.part"), os.path.join(folder, "tsa.port"))
server.serve_forever()
