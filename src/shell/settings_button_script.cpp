/*
 * Runs the settings screen's buttons from one component, whose two flags choose the role. At start
 * a sound button copies its muted state from the audio manager. Each press flips that copy,
 * redraws the button, writes the setting to the key-value store and then brings the audio manager
 * into line.
 */
#include "shell/settings_button_script.h"

#include "platform/core/engine.h"
#include "platform/services/web_page_opener.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/audio_manager.h"
#include "shell/store_keys.h"

#ifndef FURROW_CONTACT_URL
// The guard lets a build supply its own address by defining the macro first.
#define FURROW_CONTACT_URL "https://furrow.game/contact"
#endif

void SettingsButtonScript::onStart() {
  AudioManager* audio = AudioManager::instance;
  if (isMusicButton)
    toggle = audio && audio->musicMuted;
  else if (isSFXButton)
    toggle = audio && audio->SFXMuted;
  else
    return;  // the contact button has no state
  show();
}

void SettingsButtonScript::show() {
  if (auto* image = entity().getComponent<furrow::ui::Image>()) image->sprite = toggleSprites[toggle ? 0 : 1];
  if (auto* label = entity().getComponentInChildren<furrow::ui::Text>(true))
    label->text = toggle ? "Off" : "On";
}

void SettingsButtonScript::Toggle() {
  toggle = !toggle;
  show();
  // The setting is stored even when there is no audio manager; only the live update is skipped
  // then.
  AudioManager* audio = AudioManager::instance;
  furrow::KeyValueStore& store = engine().store();
  if (isMusicButton) {
    store.setInt(keys::MusicMuted, toggle ? 1 : 0);
    if (audio) {
      audio->musicMuted = toggle;
      if (toggle)
        audio->Stop("ThemeMusic");
      else
        audio->Play("ThemeMusic", "Music");
    }
  }
  if (isSFXButton) {
    store.setInt(keys::SFXMuted, toggle ? 1 : 0);
    // Effects need only the flag: unlike the music, nothing is started or stopped here.
    if (audio) audio->SFXMuted = toggle;
  }
}

void SettingsButtonScript::Contact() {
  if (furrow::WebPageOpener* opener = engine().service<furrow::WebPageOpener>())
    opener->open(FURROW_CONTACT_URL);
  else
    engine().log().info(std::string("no web page opener: the contact page is ") + FURROW_CONTACT_URL);
}

void SettingsButtonScript::visitFields(furrow::FieldVisitor& v) {
  v.field("isMusicButton", isMusicButton);
  v.field("isSFXButton", isSFXButton);
  v.field("toggleSprites", toggleSprites);
  v.state("toggle", toggle);
}
