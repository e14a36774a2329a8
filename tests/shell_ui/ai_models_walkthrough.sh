#!/usr/bin/env bash
# Starts the real program on an empty application-data folder under a private
# X server, as a new user would: first-run setup, then Settings → AI Models.
# The English speech model of the distribution's package is listed as
# installed; "Set default" makes it the default model. Settings → Lumaquill
# then says the speech engine works and offers the English model as its
# default model. Passes only when the program stored both default models and
# reported the engine's library as working. Takes a
# picture of the settings window at each step when given a file name ($2):
# <name>-1-ai-models.xwd, -2-default.xwd, -3-lumaquill.xwd, -4-default-model.xwd
# (the English model chosen from the "Default model" list).
set -euo pipefail

program="$1"
shot="${2:-}"
source "$(dirname "${BASH_SOURCE[0]}")/walkthrough_session.sh"

start_program "$program"
walk_first_run_setup
close_whats_new

tab_until "Settings"
press space
focus_window "Settings"
tab_to "AI Models"
press space
await_log 'AiModelsPage: "English (PocketSphinx)" installed' 30
picture 1-ai-models "$(find_window "Settings")"

tab_until "Set default"
press space
settings="$work/data/Velmora/Velmora/settings.json"
stored_default() { grep -q '"asr_default_model": *"pocketsphinx-en-us"' "$settings" 2>/dev/null; }
wait_for 20 stored_default || fail "the default model was never stored"
picture 2-default "$(find_window "Settings")"

press shift+Tab
tab_until "Lumaquill" 60
press space
await_log 'LumaquillPage: Speech engine: working (CPU)' 30
picture 3-lumaquill "$(find_window "Settings")"
await_log 'LumaquillPage: default model choices: First available, English (PocketSphinx)' 10

tab_until "lumaquill-default-model" 60
press Down
lumaquill_default() { grep -q '"lumaquill_default_model_profile_id": *"pocketsphinx-en-us"' "$settings" 2>/dev/null; }
wait_for 20 lumaquill_default || fail "the English model was not offered as the Lumaquill default"
picture 4-default-model "$(find_window "Settings")"

kill -0 "$app_pid" 2>/dev/null || fail "the program ended during the walkthrough"
echo "walkthrough: AI Models lists the English model as installed, it became the default, the engine works and Lumaquill offers the model"
