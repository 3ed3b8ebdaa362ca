/*
 * Keeps the search results in three parallel vectors, where one index means the same country in
 * each. AddToList and CleanList change all three together; the list view then asks for the count
 * and the rows, and a tap passes the country to CountryCodeTolvoForm.
 */
#include "activation/SearchListListener.h"

#include "activation/CountryCodeTolvoForm.h"
#include "activation/CountryTable.h"
#include "pal/ui/controls/ListItemBase.h"

using Osp::Base::String;

void SearchListListener::AddToList(const String& iddCode, const String& name, int value)
{
    m_iddCodes.push_back(iddCode);
    m_names.push_back(name);
    m_values.push_back(value);
}

void SearchListListener::CleanList()
{
    m_iddCodes.clear();
    m_names.clear();
    m_values.clear();
}

int SearchListListener::GetItemCount() { return static_cast<int>(m_names.size()); }

Osp::Ui::Controls::ListItemBase* SearchListListener::CreateItem(int index, int itemWidth)
{
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return CountryCodeTolvoForm::CreateRowN(m_iddCodes[index], m_names[index], itemWidth);
}

bool SearchListListener::DeleteItem(int, Osp::Ui::Controls::ListItemBase* pItem, int)
{
    // Frees the row that CreateItem made for the list view.
    delete pItem;
    return true;
}

void SearchListListener::OnListViewItemStateChanged(Osp::Ui::Controls::ListView&, int index, int,
                                                    Osp::Ui::Controls::ListItemStatus)
{
    if (index < 0 || index >= GetItemCount()) return;
    // The ISO code isn't stored; it is looked up from the country value at the tap.
    CountryCodeTolvoForm::ChooseCountry(m_iddCodes[index], m_names[index], CountryTable::GetIsoCode(m_values[index]));
}

int SearchListListener::GetValueAt(int index) const
{
    // An index outside the list gives -1.
    return index >= 0 && index < static_cast<int>(m_values.size()) ? m_values[index] : -1;
}
