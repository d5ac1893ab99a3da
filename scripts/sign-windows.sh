#!/usr/bin/env bash
# Signs a Windows program in place with Authenticode (osslsigncode, SHA-256), with the
# certificate and key, and the time-stamp server if one is named, that scripts/build-windows.sh
# describes: PRISM_SIGN_CERT, PRISM_SIGN_KEY, PRISM_SIGN_KEY_PASS_FILE, PRISM_SIGN_TIMESTAMP.
# The signed file is written beside and renamed, with the mode the unsigned one had.
# Usage: scripts/sign-windows.sh FILE DESCRIPTION
set -euo pipefail
file=$1 description=$2
osslsigncode sign -certs "$PRISM_SIGN_CERT" -key "$PRISM_SIGN_KEY" \
  ${PRISM_SIGN_KEY_PASS_FILE:+-readpass "$PRISM_SIGN_KEY_PASS_FILE"} -h sha256 -n "$description" \
  ${PRISM_SIGN_TIMESTAMP:+-ts "$PRISM_SIGN_TIMESTAMP"} -in "$file" -out "$file.signed" >/dev/null
chmod --reference="$file" "$file.signed"
mv "$file.signed" "$file"
