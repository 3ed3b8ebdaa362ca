/*
 * Declares a form that serves as its own list's data source and event handler, so the framework
 * drives nearly all of it through callbacks. The list asks for groups and rows through the
 * provider methods and gives them back for deletion; taps and popup buttons arrive through the two
 * listener methods, which pass the work to the private helpers.
 */
#pragma once
// The settings screen (FormId 19, keep-alive): three switches (contact-joined notification, message
// vibration, landscape) and two actions (delete the message history, restore the defaults), each
// action behind a confirmation popup. The flags themselves live in SettingsStore, which outlives
// every screen; each change is saved at once.
#include "Osp.h"
#include "common/TolvoForm.h"
#include "pal/ui/IActionEventListener.h"
#include "pal/ui/controls/GroupedListView.h"
#include "pal/ui/controls/IFormBackEventListener.h"
#include "pal/ui/controls/IGroupedListViewItemEventListener.h"
#include "pal/ui/controls/IGroupedListViewItemProvider.h"
#include "pal/ui/controls/Popup.h"

class SettingsForm : public TolvoForm,
                     public Osp::Ui::Controls::IGroupedListViewItemEventListener,
                     public Osp::Ui::Controls::IGroupedListViewItemProvider,
                     public Osp::Ui::Controls::IFormBackEventListener,
                     public Osp::Ui::IActionEventListener {
public:
    // Popup actions.
    static constexpr int ACTION_CANCEL = 101;
    // createPopUp gives one of these ids to the confirming button and OnActionPerformed switches
    // on it, so the values must stay distinct.
    static constexpr int ACTION_DELETE_HISTORY = 102;
    static constexpr int ACTION_RESTORE_DEFAULTS = 103;

    SettingsForm();
    ~SettingsForm() override;

    result OnInitializing() override;
    result OnDraw() override;

    int GetGroupCount() override;
    int GetItemCount(int groupIndex) override;
    Osp::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    Osp::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int groupIndex, int itemIndex, Osp::Ui::Controls::ListItemBase* pItem, int itemWidth) override;
    bool DeleteGroupItem(int groupIndex, Osp::Ui::Controls::GroupItem* pItem, int itemWidth) override;

    void OnGroupedListViewItemStateChanged(Osp::Ui::Controls::GroupedListView& listView, int groupIndex,
                                           int itemIndex, int elementId,
                                           Osp::Ui::Controls::ListItemStatus status) override;
    void OnFormBackRequested(Osp::Ui::Controls::Form& source) override;
    void OnActionPerformed(const Osp::Ui::Control& source, int actionId) override;

private:
    Osp::Ui::Controls::ListItemBase* CreateSwitchItem(int itemIndex, int itemWidth);
    Osp::Ui::Controls::ListItemBase* CreateActionItem(int groupIndex, int itemWidth);
    void ToggleSwitch(int itemIndex);
    void ApplyLandscape();
    // Call it with m_list set; it does not test the pointer.
    void SyncSwitches();
    void createPopUp(const Osp::Base::String& text, int action);
    void DeletePopup();

    // Owned by the form and null while no popup exists; createPopUp and DeletePopup keep it to one
    // at a time.
    Osp::Ui::Controls::Popup* m_popup = nullptr;
    // Looked up in OnInitializing and not deleted by the form; null when the lookup fails.
    Osp::Ui::Controls::GroupedListView* m_list = nullptr;
};
