# Shared by the benchmarks that draw a layer side by side with MapServer's map2img (sourced, not
# run). The caller sets $work (scratch folder) and $bench_name (for messages).

# "wall user+system" seconds of one run of a program; a failed run stops the benchmark.
timed() {
  local TIMEFORMAT='%3R %3U %3S' times
  times=$({ time "$@" >/dev/null 2>"$work/stderr.txt"; } 2>&1) || {
    echo "$bench_name: $1 failed: $(cat "$work/stderr.txt")" >&2
    exit 1
  }
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$times"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# map2img reads an extent as the centres of the outer pixels, with one map-units-per-pixel size
# for both axes (the larger one), and puts the centre of the extent half a pixel up and left of
# the picture's centre. Our extents span the outer edges of the outer pixels, so the same pixels
# show the same ground when ours is that extent, grown by half a pixel on each side.
# Usage: our_extent LEFT BOTTOM RIGHT TOP WIDTH HEIGHT; prints "left bottom right top".
our_extent() {
  awk -v l="$1" -v b="$2" -v r="$3" -v t="$4" -v w="$5" -v h="$6" 'BEGIN {
    c = (r - l) / (w - 1); if ((t - b) / (h - 1) > c) c = (t - b) / (h - 1)
    cx = (l + r) / 2; cy = (b + t) / 2
    printf "%.12g %.12g %.12g %.12g\n", cx - (w / 2 - 0.5) * c, cy - (h / 2 + 0.5) * c, cx + (w / 2 + 0.5) * c, cy + (h / 2 - 0.5) * c
  }'
}

# A map file drawing one polygon shapefile (DATA, without .shp) with a grey fill and a black
# outline one pixel wide, to an antialiased RGB PNG. Usage: polygon_mapfile DATA W H L B R T > FILE
polygon_mapfile() {
  cat <<MAPFILE
MAP
  SIZE $2 $3
  EXTENT $4 $5 $6 $7
  IMAGECOLOR 255 255 255
  OUTPUTFORMAT
    NAME "png"
    DRIVER AGG/PNG
    MIMETYPE "image/png"
    IMAGEMODE RGB
    EXTENSION "png"
  END
  IMAGETYPE "png"
  LAYER
    NAME "layer"
    TYPE POLYGON
    STATUS DEFAULT
    DATA "$1"
    CLASS
      STYLE
        COLOR 200 200 200
        OUTLINECOLOR 0 0 0
        WIDTH 1
      END
    END
  END
END
MAPFILE
}
