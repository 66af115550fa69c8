#!/usr/bin/env bash
# The test CA and the certificate of the tests' TLS server (127.0.0.1), valid 2000-2100 so that
# no clock makes them stale. Run in this directory to make them again.
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp ca.cnf "$work/"
cd "$work"
touch index.txt
echo 01 >serial
openssl req -new -newkey rsa:2048 -nodes -keyout ca.key -subj "/CN=vemo test CA" -out ca.csr
openssl ca -batch -config ca.cnf -selfsign -keyfile ca.key -in ca.csr -out ca.pem \
    -startdate 20000101000000Z -enddate 21000101000000Z -extensions ca_ext -notext
openssl req -new -newkey rsa:2048 -nodes -keyout server.key -subj "/CN=127.0.0.1" -out server.csr
openssl ca -batch -config ca.cnf -cert ca.pem -keyfile ca.key -in server.csr -out server.pem \
    -startdate 20000101000000Z -enddate 21000101000000Z -extensions server_ext -notext
cd - >/dev/null
cp "$work/ca.pem" "$work/server.pem" "$work/server.key" .
