#!/bin/sh
# Runs the layout benchmark; installs Graphviz first when dot is missing (the product
# never needs it). Usage: bench/layout_bench.sh [build dir] [graphs per size]
set -e
build=${1:-build}
if ! command -v dot >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then
        apt-get install -y --no-install-recommends graphviz
    else
        sudo apt-get install -y --no-install-recommends graphviz
    fi
fi
cmake --build "$build" --target layout_bench
exec "$build/bin/layout_bench" ${2:+"$2"}
