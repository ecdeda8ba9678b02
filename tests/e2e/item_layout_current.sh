#!/usr/bin/env bash
# The item panel's layout is made from the item table; the checked-in one must match it.
set -euo pipefail
root="${KLIPSO_DATA:-$(dirname "$0")/../..}"
exec /usr/bin/python3 "$root/tools/items/make_item_layout.py" --check
