"""A static file server on 127.0.0.1 for the test pages: one folder at the root and further
folders mounted under URL prefixes, with the MIME types the game's page needs."""

import functools
import http.server
import os
import threading
import urllib.parse

MIME_TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".data": "application/octet-stream",
    ".html": "text/html",
    ".gls": "text/plain",
    ".json": "application/json",
    ".png": "image/png",
    ".css": "text/css",
}


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {"": "application/octet-stream", **MIME_TYPES}

    def __init__(self, *args, root, mounts, log, **kwargs):
        self._root = root
        self._mounts = mounts
        self._log = log
        super().__init__(*args, directory=root, **kwargs)

    def translate_path(self, path):
        clean = urllib.parse.unquote(urllib.parse.urlsplit(path).path)
        for prefix, folder in self._mounts:
            if clean.startswith(prefix):
                return _inside(folder, clean[len(prefix) :])
        return _inside(self._root, clean)

    def do_GET(self):
        if self.path == "/favicon.ico" and not os.path.exists(self.translate_path(self.path)):
            self.send_response(204)  # no icon, and no error line for it on every page
            self.end_headers()
            return
        super().do_GET()

    def log_error(self, format, *args):
        pass  # the request line below says it

    def end_headers(self):
        # Every run reads the files as they are now.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        if self._log:
            self._log(format % args)

    def log_request(self, code="-", size="-"):
        # Only the requests that did not find their file are worth a line.
        if isinstance(code, int) and code >= 400 or str(code).startswith(("4", "5")):
            super().log_request(code, size)


def _inside(folder, relative):
    """The file `relative` below `folder`; never a path outside it."""
    parts = [p for p in relative.split("/") if p not in ("", ".", "..")]
    return os.path.join(folder, *parts)


class Server:
    """Serves `root` (and each (prefix, folder) of `mounts`) on a free port of 127.0.0.1."""

    def __init__(self, root, mounts=(), log=None):
        mounts = [(p if p.endswith("/") else p + "/", os.path.abspath(f)) for p, f in mounts]
        handler = functools.partial(
            _Handler, root=os.path.abspath(root), mounts=mounts, log=log
        )
        self._httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._httpd.daemon_threads = True
        self.port = self._httpd.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        self._thread = threading.Thread(target=self._httpd.serve_forever, daemon=True)
        self._thread.start()

    def close(self):
        self._httpd.shutdown()
        self._httpd.server_close()
