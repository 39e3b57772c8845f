#!/usr/bin/env bash
# Turns the lines bench/om_case.sh wrote into the Markdown table of
# bench/RESULTS.md.
#
#   bench/om_table.sh RESULTS_TSV
set -euo pipefail
awk -F'\t' '
  function ms(s) { return sprintf("%.1f", s * 1000) }
  function grouped(n,   s) {
    s = n ""
    while (s ~ /[0-9][0-9][0-9][0-9]/) sub(/[0-9][0-9][0-9]($|,)/, ",&", s)
    return s
  }
  $2 == "load" { load[$1] = load[$1] (load[$1] == "" ? "" : " → ") $9; next }
  {
    if (!($1 in seen)) { seen[$1] = 1; order[++managers] = $1 }
    objects = ($3 == "gi" || $3 == "ModifyExportedShare") ? 1 : $2
    if ($4 != "ok") {
      row = sprintf("| %s | %s | %s | failed: %s | | | | |", $1, grouped($2), $3, $9)
    } else {
      own = $5 - $6
      per = objects > 1 ? sprintf("%.1f µs an object", own * 1e6 / objects) : sprintf("%s ms", ms(own))
      row = sprintf("| %s | %s | %s | %s ms | %s ms | %.1fx | %.2fx | %s |", $1, grouped($2), $3,
                    ms($5), ms($6), $5 / $6, $8, per)
    }
    rows[$1] = rows[$1] row "\n"
  }
  END {
    print "| manager | shares | operation | through the manager | in process | manager / in process | manager / `testparm -s` | the manager'"'"'s own work |"
    print "|---|--:|---|--:|--:|--:|--:|--:|"
    for (i = 1; i <= managers; i++) printf "%s", rows[order[i]]
    print ""
    for (i = 1; i <= managers; i++) printf "Load average (1, 5, 15 min) before and after the %s half: %s.\n", order[i], load[order[i]]
  }' "$1"
