# Steps shared by the walkthroughs of the Duplicates page; sourced after
# walkthrough_session.sh.

# A folder of films holding one generated film twice, byte for byte, under
# two names; sets `media`, `film` and `copy` (the two files' paths).
make_duplicate_films() {
  # The films live beside the test: the scan leaves folders named "tmp" alone.
  films_parent="$(mktemp -d -p "$(pwd)" duplicates-walkthrough.XXXXXX)"
  trap 'cleanup; rm -rf "$films_parent"' EXIT
  media="$films_parent/Films"
  film="$media/Heat (1995)/Heat.1995.mp4"
  copy="$media/Heat (1995)/Heat.1995.copy.mp4"
  make_clips "$media" "Heat (1995)/Heat.1995.mp4"
  cp "$film" "$copy"
}

one_group() { grep -q "DuplicatesPage: showing 1 of 1 groups" "$work/app.log"; }

# From a fresh start: first-run setup, the films' folder through "Library
# roots", then "Duplicates" in the navigation until the page shows the two
# copies as one group. The page shows the last duplicate scan; when there is
# none yet the keyboard presses "Scan for duplicates", unless the scan the
# program runs on its own brings the group first. Pictures, when asked for:
# <shot>-1-opened (the page offering to scan; none when the group came
# first), -2-groups.
show_duplicate_group() {
  start_program "$program"
  walk_first_run_setup
  close_whats_new
  add_folder_through_library_roots "$media"
  await_log "Library: notice \"Films: " 120

  go_to_navigation_entry "Duplicates"
  press space
  local deadline=$((SECONDS + 150)) never="the Duplicates page never showed the Heat copies as one group"
  until one_group; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$never"
    case "$(last_focus)" in
      ' Focus: "dup-start-scan" in '*)
        picture 1-opened "$window"
        press space
        wait_for $((deadline - SECONDS)) one_group || fail "$never" ;;
      *) press_and_follow Tab 5 || : ;;
    esac
  done
  log_used="$(wc -l <"$work/app.log")"
  picture 2-groups "$window"
}
