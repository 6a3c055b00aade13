#!/bin/sh
# Fails unless the given executable exports every OS helper function in its
# dynamic symbol table.
binary="$1"
symbols=$(nm -D --defined-only "$binary") || exit 1
status=0
for name in apiGetTime apiOpenDir apiReadDir apiCloseDir apiDllOpen apiDllClose apiDllGetSymbol; do
    if ! printf '%s\n' "$symbols" | grep -Eq "^[0-9a-f]+ T $name\$"; then
        echo "not exported: $name"
        status=1
    fi
done
exit $status
