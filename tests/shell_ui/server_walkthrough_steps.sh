# Steps of the walkthroughs that run the program beside a local media server.
# Sourced after walkthrough_session.sh.

# Saves the Plex server at $1 with the token $2 from Settings → "Server
# Integrations" (the connection is tested before it is saved) and closes the
# settings again.
save_plex_server() {
  tab_until "Settings"
  press space
  focus_window "Settings"
  tab_to "Server Integrations"
  press space
  tab_to "serverUrl"
  type_text "$1"
  tab_to "serverToken"
  type_text "$2"
  tab_to "Add server"
  press space
  await_log "AuditLog: server_connection_add" 30
  press Escape
}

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
