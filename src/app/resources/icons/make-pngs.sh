#!/usr/bin/env bash
# Renders the PNG icons from the scalable one, once after the SVG changes; the PNGs are
# checked in so that a build needs no converter. Needs rsvg-convert (Debian: librsvg2-bin).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/hicolor"
id=io.github.regexp_demo.RegexpDemo
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" "scalable/apps/$id.svg" \
        --output "${size}x${size}/apps/$id.png"
done
