#!/usr/bin/env bash
# The files of a folder in layers: a file (its .h and .cpp together) may include the headers of
# the folder's other files only so that no circle forms. Prints the circle and fails if one does.
set -euo pipefail
folder=${1:?usage: include_layers_test.sh FOLDER}
cd "$folder"
pairs=$(for source in *.h *.cpp; do
    module=${source%.*}
    grep -oE '^#include "[^"]+\.h"' "$source" | sed -E 's/#include "(.*)\.h"/\1/' | while read -r header; do
        if [ -f "$header.h" ] && [ "$header" != "$module" ]; then
            echo "$module $header"
        fi
    done
    echo "$module $module"
done)
if ! sorted=$(echo "$pairs" | tsort 2>&1 >/dev/null); then
    echo "$sorted"
    exit 1
fi
if [ -n "$sorted" ]; then
    echo "$sorted"
    exit 1
fi
echo "no circle of includes in $folder"
