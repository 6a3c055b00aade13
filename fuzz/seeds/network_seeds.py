"""Writes the seeds of the network fuzz targets (run from this folder):
    /usr/bin/python3 network_seeds.py
package/: 2 bytes capacity, 1 byte seed, then a package stream;
http/: 1 byte seed, then a reply (or a URL line and a reply)."""
import os
import struct

HEADER = struct.Struct('<IHHIIQ')


def package(code, length, version=0x1203, user_word=1, user_value=2):
    return HEADER.pack(user_word, version, 0, code, length, user_value) + bytes((code + i) & 0xFF for i in range(length))


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def packages():
    cap = struct.pack('<H', 4096)
    write('package', 'one-empty', cap + b'\x01' + package(7, 0))
    write('package', 'three', cap + b'\x02' + package(1, 5) + package(2, 300) + package(3, 0))
    write('package', 'partial-tail', cap + b'\x03' + package(1, 5) + package(2, 300)[:40])
    write('package', 'wrong-version', cap + b'\x04' + package(1, 5) + package(2, 5, version=0x1204) + package(3, 1))
    write('package', 'over-capacity', struct.pack('<H', 16) + b'\x05' + package(1, 16) + package(2, 17))
    write('package', 'huge-length', cap + b'\x06' + HEADER.pack(0, 0x1203, 0, 9, 0xFFFFFFFF, 0))
    write('package', 'split-header', cap + b'\xff' + package(5, 1)[:10])


def replies():
    write('http', 'length', b'\x01HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello')
    write('http', 'chunked', b'\x02HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n'
          b'5;a=b\r\nhello\r\n1\r\n!\r\n0\r\nT: x\r\n\r\n')
    write('http', 'close', b'\x03HTTP/1.0 200 OK\r\nConnection: close\r\n\r\nto the end')
    write('http', 'not-found', b'\x04HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!')
    write('http', 'bad-chunk', b'\x05HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffffffff\r\n')
    write('http', 'url-and-reply', b'\x06http://127.0.0.1:8080/7/64/42.png\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx')
    write('http', 'url-injection', b'\x07http://a/b\r\nX: y\n')


if __name__ == '__main__':
    packages()
    replies()
