/*
 * Each list is loaded as it is added, and saved on Reset or on destruction; Reset then drops every
 * list.
 */
#include "MruFileManager.h"

CMruFileManager::~CMruFileManager()
{
    SaveAll();
}

CMruFileList& CMruFileManager::AddList(std::unique_ptr<CMruFileList> list)
{
    list->Load();
    m_lists.push_back(std::move(list));
    return *m_lists.back();
}

void CMruFileManager::SaveAll() const
{
    for (const auto& list : m_lists)
        list->Save();
}

void CMruFileManager::Reset()
{
    SaveAll();
    m_lists.clear();
}
