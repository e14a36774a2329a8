# Steps of the walkthroughs that run the program beside a local media server.
# Sourced after walkthrough_session.sh.

# Saves the server at $2 with the token $3 from Settings → "Server
# Integrations" (the connection is tested before it is saved), its type $1
# steps down the type choice from Plex (0: Plex, 1: Jellyfin), and closes the
# settings again.
save_media_server() {
  tab_until "Settings"
  press space
  focus_window "Settings"
  tab_to "Server Integrations"
  press space
  tab_to "serverType"
  local step
  for ((step = 0; step < $1; step++)); do press Down; done
  tab_to "serverUrl"
  type_text "$2"
  tab_to "serverToken"
  type_text "$3"
  tab_to "Add server"
  press space
  await_log "AuditLog: server_connection_add" 30
  press Escape
}
save_plex_server() { save_media_server 0 "$1" "$2"; }
save_jellyfin_server() { save_media_server 1 "$1" "$2"; }

# Adds the folder $1 (called "TV") through "Library roots" as the kind the
# program proposes and waits until its scan found $2 new items.
add_tv_root() {
  take_keyboard "$window" "the main window"
  tab_to "Library roots"
  press space
  await_focus "Add folder"
  press Return
  focus_window "Select media folder"
  accept_path "Select media folder" "$1"
  focus_window "What is in \"TV\"\\?"
  press Return
  await_log "Library: notice \"Added TV as" 30
  await_log "Library: notice \"TV: $2 new items found.\"" 120
}
