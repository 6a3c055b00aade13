#!/bin/sh
# Certificates for the map library's https tests, made fresh in the folder
# given as the first argument: a test authority (ca.pem) and, each with its
# key (<name>.key):
#   good.pem   for 127.0.0.1, signed by the test authority
#   other.pem  for tiles.invalid only, signed by the test authority
#   self.pem   for 127.0.0.1, signed by itself
set -eu
cd "$1"
key="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"

openssl req -x509 $key -keyout ca.key -out ca.pem -days 2 -subj "/CN=Map test authority" \
  -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null

leaf() {
  openssl req -new $key -keyout "$1.key" -out "$1.csr" -subj "/CN=$1" 2>/dev/null
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$2" > "$1.ext"
  openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
    -extfile "$1.ext" -out "$1.pem" 2>/dev/null
}
leaf good IP:127.0.0.1
leaf other DNS:tiles.invalid

openssl req -x509 $key -keyout self.key -out self.pem -days 2 -subj "/CN=127.0.0.1" \
  -addext subjectAltName=IP:127.0.0.1 2>/dev/null
