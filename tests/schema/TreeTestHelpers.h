// Reading a schema tree in tests: the texts and kinds of an item's children, an item found by its
// path of texts, the selected items, the whole tree as an outline; opening every node one by one.
#pragma once

#include "schemacore/SchemaTree.h"

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> ChildTexts(const ISchemaTree& tree, TreeItem item)
{
    std::vector<std::string> texts;
    for (TreeItem child = tree.GetFirstChild(item); child; child = tree.GetNextSibling(child))
        texts.push_back(tree.GetText(child).utf8_string());
    return texts;
}

inline std::vector<int> ChildKinds(const ISchemaTree& tree, TreeItem item)
{
    std::vector<int> kinds;
    for (TreeItem child = tree.GetFirstChild(item); child; child = tree.GetNextSibling(child))
        kinds.push_back(tree.GetKind(child));
    return kinds;
}

// The first child with this text, or none.
inline TreeItem Child(const ISchemaTree& tree, TreeItem parent, const std::string& text)
{
    for (TreeItem child = parent ? tree.GetFirstChild(parent) : TreeItem(); child; child = tree.GetNextSibling(child)) {
        if (tree.GetText(child).utf8_string() == text)
            return child;
    }
    return {};
}

// The item at a path of texts below the root, separated by "|" ("Tables|orders"); "" is the root.
inline TreeItem Find(const ISchemaTree& tree, const std::string& path)
{
    TreeItem item = tree.GetRoot();
    std::istringstream parts(path);
    std::string part;
    while (item && std::getline(parts, part, '|'))
        item = Child(tree, item, part);
    return item;
}

// Every item in display order, hidden ones included.
inline void CollectItems(const ISchemaTree& tree, TreeItem item, std::vector<TreeItem>& out)
{
    out.push_back(item);
    for (TreeItem child = tree.GetFirstChild(item); child; child = tree.GetNextSibling(child))
        CollectItems(tree, child, out);
}

inline std::vector<TreeItem> AllItems(const ISchemaTree& tree)
{
    std::vector<TreeItem> items;
    if (tree.GetRoot())
        CollectItems(tree, tree.GetRoot(), items);
    return items;
}

// The texts of the selected items in display order, hidden ones included.
inline std::vector<std::string> SelectedTexts(const ISchemaTree& tree)
{
    std::vector<std::string> texts;
    for (TreeItem item : AllItems(tree)) {
        if (tree.IsSelected(item))
            texts.push_back(tree.GetText(item).utf8_string());
    }
    return texts;
}

// Every item of the tree in display order as its depth, kind and text.
inline void Outline(const ISchemaTree& tree, TreeItem item, int depth, std::vector<std::string>& out)
{
    for (; item; item = tree.GetNextSibling(item)) {
        out.push_back(std::string(depth * 2, ' ') + std::to_string(tree.GetKind(item)) + " " +
                      tree.GetText(item).utf8_string());
        Outline(tree, tree.GetFirstChild(item), depth + 1, out);
    }
}

inline std::vector<std::string> Outline(const ISchemaTree& tree)
{
    std::vector<std::string> out;
    Outline(tree, tree.GetRoot(), 0, out);
    return out;
}

// Opens the item and its following siblings with everything below them, one node at a time.
inline void OpenOneByOne(ISchemaTree& tree, TreeItem item)
{
    for (; item; item = tree.GetNextSibling(item)) {
        if (!tree.HasButton(item))
            continue;
        tree.Expand(item);
        OpenOneByOne(tree, tree.GetFirstChild(item));
    }
}
