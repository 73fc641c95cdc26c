#!/usr/bin/env bash
# Stages an install, sources its bash completion as bash-completion would (without that package's helpers)
# and completes command lines of both programs, checking COMPREPLY. The subcommands and options offered are
# checked against what the installed programs' own help lists, so the script cannot fall behind them.
set -euo pipefail
# shellcheck source=stage-install.sh
source "$(dirname "$0")/stage-install.sh"
plix_stage_install
completions=$plix_share/bash-completion/completions
bin=$plix_stage/usr/$PLIX_BIN_DIR
for program in "$PLIX_EXECUTABLE" "$PLIX_BATCH_EXECUTABLE"; do
  [ -f "$completions/$program" ] || plix_fail "no bash completion at $PLIX_DATA_DIR/bash-completion/completions/$program"
done
[ "$plix_failures" -eq 0 ] || plix_finish

# Loaded for the batch tool, the script completes the window too.
# shellcheck disable=SC1090,SC1091
source "$completions/$PLIX_BATCH_EXECUTABLE"

# Completes the words given, the last one the word under the cursor, as bash calls the function that
# `complete` names for the program; prints COMPREPLY sorted, one word a line.
complete_line() {
  local function
  function=$(complete -p "$1" 2>/dev/null | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  [ -n "$function" ] || { echo "no completion function for $1"; return; }
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  # As in an interactive shell, which does not stop at the first failing command.
  set +euo pipefail
  "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort
}

# expect "WORDS..." EXPECTED: EXPECTED is the sorted words, blank-separated ("" for none).
expect() {
  local words=$1 want got
  read -ra line <<<"$words"
  [[ $words == *" " ]] && line+=("")
  want=$(tr ' ' '\n' <<<"$2" | sed '/^$/d' | sort)
  got=$(complete_line "${line[@]}")
  [ "$got" = "$want" ] || plix_fail "completing '$words': got [$(tr '\n' ' ' <<<"$got")], wanted [$(tr '\n' ' ' <<<"$want")]"
}

# The long options an installed program's help lists, sorted; those that take a value end in "=".
listed_options() {
  "$@" | sed -n '/^Options:/,/^$/p' | sed -n -E 's/^  (-[a-z], )?(--[a-z-]+)( <[^>]*>)?.*/\2\3/p' |
    sed -E 's/ <.*>/=/' | sort
}

cli=$bin/$PLIX_BATCH_EXECUTABLE
# Every word of the usage's command list that `help` takes is a command.
commands=$(for word in $("$cli" --help | sed -n '/^Commands:/,/^$/p' | tr -cs 'a-z-' ' '); do
  if [[ $word != -* ]] && "$cli" help "$word" >/dev/null 2>&1; then echo "$word"; fi
done | sort -u)
[ "$(wc -l <<<"$commands")" -ge 10 ] || plix_fail "too few commands found in the usage: $commands"
expect "$PLIX_BATCH_EXECUTABLE " "$commands"
expect "$PLIX_BATCH_EXECUTABLE -" "--help --version"
expect "$PLIX_BATCH_EXECUTABLE --version " "$commands"

scratch=$plix_scratch/files
mkdir -p "$scratch/runs"
touch "$scratch/a.pxr" "$scratch/B.PXR" "$scratch/c.pat" "$scratch/notes.txt"
cd "$scratch"
for command in $commands; do
  options=$(listed_options "$cli" "$command" --help)
  [ -n "$options" ] || plix_fail "$command --help lists no options"
  names=${options//=/}
  expect "$PLIX_BATCH_EXECUTABLE $command --" "$names"
  for option in $options; do
    # After an option that takes a value comes the value, not another option.
    if [[ $option == *= ]]; then
      expect "$PLIX_BATCH_EXECUTABLE $command a.pxr ${option%=} -" ""
    else
      expect "$PLIX_BATCH_EXECUTABLE $command a.pxr $option -" "$names"
    fi
  done
done

movies="a.pxr B.PXR runs"
expect "$PLIX_BATCH_EXECUTABLE info " "$movies"
expect "$PLIX_BATCH_EXECUTABLE show --from 5 " "$movies"
expect "$PLIX_BATCH_EXECUTABLE insert --start = 5 " "$movies"
expect "$PLIX_BATCH_EXECUTABLE insert-frames --force " "$movies"
expect "$PLIX_BATCH_EXECUTABLE info a" "a.pxr"
expect "$PLIX_BATCH_EXECUTABLE info a.pxr " ""
expect "$PLIX_BATCH_EXECUTABLE diff a.pxr " "$movies"
expect "$PLIX_BATCH_EXECUTABLE diff a.pxr b.pxr " ""
expect "$PLIX_BATCH_EXECUTABLE take a.pxr --from " "$movies"
expect "$PLIX_BATCH_EXECUTABLE take a.pxr --from-frame " ""
expect "$PLIX_BATCH_EXECUTABLE take a.pxr --from b.pxr " ""
expect "$PLIX_BATCH_EXECUTABLE insert a.pxr --start " ""
expect "$PLIX_BATCH_EXECUTABLE pattern " "c.pat runs"
expect "$PLIX_BATCH_EXECUTABLE insert a.pxr --pattern " "c.pat runs"
expect "$PLIX_BATCH_EXECUTABLE insert a.pxr --pattern = " "c.pat runs"
expect "$PLIX_BATCH_EXECUTABLE insert a.pxr --pattern =" "c.pat runs"
expect "$PLIX_BATCH_EXECUTABLE insert a.pxr --mode pr" "press"
expect "$PLIX_BATCH_EXECUTABLE format a.pxr --players " "2 3"
expect "$PLIX_BATCH_EXECUTABLE pattern c.pat --players = " "2 3"
# Lists of players or bytes, each once, in order; the format's number only for format and pattern.
lists="1 2 3 1,2 1,3 2,3 1,2,3"
expect "$PLIX_BATCH_EXECUTABLE show a.pxr --players " "$lists"
expect "$PLIX_BATCH_EXECUTABLE show a.pxr --players 1," "1,2 1,3 1,2,3"
expect "$PLIX_BATCH_EXECUTABLE show a.pxr --players = 2" "2 2,3"
expect "$PLIX_BATCH_EXECUTABLE show --players 1,3 " "$movies"
expect "$PLIX_BATCH_EXECUTABLE paste a.pxr --players " "$lists"
expect "$PLIX_BATCH_EXECUTABLE insert a.pxr --bytes 1,3" "1,3"
expect "$PLIX_BATCH_EXECUTABLE paste a.pxr --bytes " "$lists"
# A button of a player, P:L, which bash splits at the colon as at "=": the player and its colon first,
# then one letter as show prints it, in either format's set.
letters="U D L R A B C S X Y Z M"
for option in --held --released --pressed --let-go; do
  expect "$PLIX_BATCH_EXECUTABLE find a.pxr $option " "1: 2: 3:"
  expect "$PLIX_BATCH_EXECUTABLE find a.pxr $option 2" "2:"
  expect "$PLIX_BATCH_EXECUTABLE find a.pxr $option 1 :" "$letters"
  expect "$PLIX_BATCH_EXECUTABLE find a.pxr $option 3 : A" "A"
  expect "$PLIX_BATCH_EXECUTABLE find a.pxr $option = 2 :" "$letters"
done
# autofire names its button the same way; its --held and --released are counts.
expect "$PLIX_BATCH_EXECUTABLE autofire a.pxr --button " "1: 2: 3:"
expect "$PLIX_BATCH_EXECUTABLE autofire a.pxr --button 2 :" "$letters"
expect "$PLIX_BATCH_EXECUTABLE autofire a.pxr --held " ""
expect "$PLIX_BATCH_EXECUTABLE autofire a.pxr --released = " ""
expect "$PLIX_BATCH_EXECUTABLE find a.pxr --held 4 :" ""
expect "$PLIX_BATCH_EXECUTABLE find a.pxr --held 1 : a" ""
# A whole value is passed over: then the movie, or the options.
expect "$PLIX_BATCH_EXECUTABLE find --held 1 : A " "$movies"
expect "$PLIX_BATCH_EXECUTABLE find --pressed = 1 : B " "$movies"
expect "$PLIX_BATCH_EXECUTABLE find a.pxr --held 1 : A " ""
expect "$PLIX_BATCH_EXECUTABLE find a.pxr --held 1 : A --f" "--from"
# The letters offered are the ones find's own help names, in its order.
"$cli" find --help | tr '\n' ' ' | grep -qF "($letters)" || plix_fail "find --help does not name the letters $letters"
expect "$PLIX_BATCH_EXECUTABLE help " "$commands"
expect "$PLIX_BATCH_EXECUTABLE help in" "$(grep '^in' <<<"$commands")"
expect "$PLIX_BATCH_EXECUTABLE help info " ""
expect "$PLIX_BATCH_EXECUTABLE frob " ""

window=$bin/$PLIX_EXECUTABLE
expect "$PLIX_EXECUTABLE --" "$(listed_options "$window" --help)"
expect "$PLIX_EXECUTABLE " "a.pxr B.PXR c.pat runs"
expect "$PLIX_EXECUTABLE --version " "a.pxr B.PXR c.pat runs"
expect "$PLIX_EXECUTABLE a.pxr " ""
plix_finish
