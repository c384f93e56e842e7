/*
 * Copies two connection filter settings between the static fields of scriptSaveGameManager and the
 * check boxes. Showing the window reads the settings and hiding it writes them back, so there is
 * no separate confirm step. m_started holds both directions back until start has run.
 */
#include "screens/script_filter_window.h"

#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "net/script_network_manager.h"
#include "players/script_save_game_manager.h"

void scriptFilterWindow::start() {
    // The country code is appended to the text already in the label, so this belongs in start,
    // which runs once; on each showing it would pile up.
    if (engine::Label* l = m_countryLabel.get())
        l->setText(l->text() + " (" + scriptNetworkManager::ROVOD_sm_countryCode + ")");
    if (engine::Label* l = m_osLabel.get())
        l->setText(l->text() + "\n(" + scriptNetworkManager::ROVOD_sm_operatingSystem + ")");
    m_started = true;
    // onEnable skipped the first showing because m_started was still false, so start fills the
    // boxes itself.
    showSettings();
}

void scriptFilterWindow::onEnable() {
    // Not before the window has first been shown: the scene builds it and hides it at once.
    if (m_started)
        showSettings();
}

void scriptFilterWindow::onDisable() {
    // Without this test, a window hidden before start would overwrite the saved settings with
    // check boxes that were never filled from them.
    if (!m_started)
        return;
    if (const engine::CheckBox* c = m_countryCheckBox.get())
        scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyCountry = c->value();
    if (const engine::CheckBox* c = m_osCheckBox.get())
        scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyOS = c->value();
}

void scriptFilterWindow::showSettings() {
    if (engine::CheckBox* c = m_countryCheckBox.get())
        c->setValue(scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyCountry, false);
    if (engine::CheckBox* c = m_osCheckBox.get())
        c->setValue(scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyOS, false);
}
