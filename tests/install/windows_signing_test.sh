#!/usr/bin/env bash
# The Windows downloads, ready to be signed: given a code-signing certificate, its key and a
# time-stamp server, scripts/build-windows.sh signs prism-demo.exe before it goes into the zip
# and the installer, the uninstaller that the installer writes, and the installer, and
# osslsigncode verifies each signature, the certificate's chain and the time stamp; the
# uninstaller as the signed installer writes it, installing silently in a Wine prefix of the
# test's own. The test makes its own certificate authority with a
# code-signing certificate and a time-stamp server's (openssl), and runs that server on
# 127.0.0.1 (signing/tsa.py). The downloads built without a certificate (WINDOWS_BUILD) carry
# no signature, and the installer's version resource names the company as the program's does
# (read with pefile, in Debian's Python, where python3-pefile installs it).
# Usage: windows_signing_test.sh WINDOWS_BUILD PRISM_FRAMES
set -euo pipefail
unsigned=$(cd "$1" && pwd)
frames=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
tsa_pid=
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=../../scripts/wine-prefix.sh
source "$root/scripts/wine-prefix.sh"
cleanup() {
  [ -z "$tsa_pid" ] || kill "$tsa_pid" 2>/dev/null || true
  [ -z "${WINEPREFIX:-}" ] || stop_wine
  rm -rf "$work"
}
trap cleanup EXIT
version=$(sed -n 's/^project(prism-demo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
setup=prism-demo-$version-setup.exe zip=prism-demo-$version-win64.zip

# The value NAME of a program's version resource (its StringFileInfo).
version_value() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
import pefile

pe = pefile.PE(sys.argv[1])
for info in getattr(pe, "FileInfo", []):
    for entry in info if isinstance(info, list) else [info]:
        for table in getattr(entry, "StringTable", []):
            value = table.entries.get(sys.argv[2].encode())
            if value:
                print(value.decode())
                sys.exit(0)
PY
}
company=$(version_value "$unsigned/prism-demo.exe" CompanyName)
check "prism-demo.exe names its company in its version resource ($company)" [ -n "$company" ]
setup_company=$(version_value "$unsigned/$setup" CompanyName)
check "the installer's version resource names the same company ($setup_company)" [ "$setup_company" = "$company" ]

unsigned_verdict() { ! osslsigncode verify -in "$1" 2>&1 | grep -q 'Signature verification: ok'; }
for file in prism-demo.exe "$setup"; do
  check "$file built without a certificate carries no signature" unsigned_verdict "$unsigned/$file"
done

# The certificate authority, the signer's certificate and the time-stamp server's.
cp "$here/signing/certificates.cnf" "$here/signing/tsa.cnf" "$work/"
openssl req -x509 -config "$work/certificates.cnf" -extensions ca -newkey rsa:2048 -nodes -keyout "$work/ca.key" \
  -out "$work/ca.pem" -days 2 -subj "/CN=prism-demo test CA" 2>/dev/null
for who in signer tsa; do
  openssl req -new -config "$work/certificates.cnf" -newkey rsa:2048 -nodes -keyout "$work/$who.key" \
    -out "$work/$who.csr" -subj "/CN=prism-demo test $who" 2>/dev/null
  openssl x509 -req -in "$work/$who.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial -days 2 \
    -extfile "$work/certificates.cnf" -extensions "$who" -out "$work/$who.pem" 2>/dev/null
done
echo 01 >"$work/tsa.serial"
/usr/bin/python3 "$here/signing/tsa.py" "$work" &
tsa_pid=$!
for _ in $(seq 100); do [ -s "$work/tsa.port" ] && break; sleep 0.05; done
[ -s "$work/tsa.port" ] || { echo "the time-stamp server did not start" >&2; exit 1; }

# The signed build: the program alone, into a folder of its own, from the same source at the
# same time stamp as the unsigned one would be.
epoch=$("$root/scripts/source-date-epoch.sh")
PRISM_SIGN_CERT=$work/signer.pem PRISM_SIGN_KEY=$work/signer.key PRISM_SIGN_TIMESTAMP=http://127.0.0.1:$(cat "$work/tsa.port")/ \
  PRISM_FRAMES_HOST=$frames PRISM_ARTEFACTS_ONLY=1 SOURCE_DATE_EPOCH=$epoch \
  "$root/scripts/build-windows.sh" "$work/signed" >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; exit 1; }
signed=$work/signed

# osslsigncode's verdict on FILE: the signature, the certificate's chain up to the test's
# authority, and the time stamp, each verified, by the test's signer.
verified() {
  local report
  report=$(osslsigncode verify -CAfile "$work/ca.pem" -TSA-CAfile "$work/ca.pem" -in "$1" 2>&1) || { echo "$report"; return 1; }
  grep -q '^Signature verification: ok' <<<"$report" && grep -q '^Timestamp Server Signature verification: ok' <<<"$report" &&
    grep -qE 'Subject: /?CN=prism-demo test signer' <<<"$report" && grep -q 'Message digest algorithm *: SHA256' <<<"$report" ||
    { echo "$report"; return 1; }
}
check "prism-demo.exe is signed, with a time stamp, as osslsigncode verifies" verified "$signed/prism-demo.exe"
check "the installer is signed, with a time stamp, as osslsigncode verifies" verified "$signed/$setup"
unzip -q -d "$work/unzipped" "$signed/$zip"
check "the zip holds the signed prism-demo.exe" cmp "$work/unzipped/prism-demo-$version/prism-demo.exe" "$signed/prism-demo.exe"
# Without its signature, the program is the one an unsigned build gives, byte for byte.
SOURCE_DATE_EPOCH=$epoch x86_64-w64-mingw32-strip -o "$work/stripped.exe" "$signed/tree/prism-demo.exe"
osslsigncode remove-signature -in "$signed/prism-demo.exe" -out "$work/unsigned-again.exe" >/dev/null
check "the signature is all that signing adds to the program" cmp "$work/unsigned-again.exe" "$work/stripped.exe"
# A program changed after signing no longer verifies: a byte in the middle of its code.
cp "$signed/prism-demo.exe" "$work/changed.exe"
printf '\x5a' | dd of="$work/changed.exe" bs=1 seek=$(($(stat -c %s "$work/changed.exe") / 3)) conv=notrunc status=none
check "a program changed after signing fails osslsigncode verify" bash -c '! osslsigncode verify -CAfile "$1" -in "$2" >/dev/null 2>&1' - \
  "$work/ca.pem" "$work/changed.exe"
use_wine_prefix "$work/wine"
installed="$WINEPREFIX/drive_c/Program Files/prism-demo"
check "the signed installer installs silently (in Wine)" wine_run "$signed/$setup" /S
check "and writes the signed uninstaller" verified "$installed/uninstall.exe"
check "and the signed program" cmp "$installed/prism-demo.exe" "$signed/prism-demo.exe"
check "SHA256SUMS holds the signed downloads" bash -c 'cd "$1" && sha256sum --quiet -c SHA256SUMS' - "$signed"

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
