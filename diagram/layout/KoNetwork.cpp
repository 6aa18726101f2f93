/*
 * Builds the graph a layout works on from a document's top-level objects, keeps it consistent
 * while it is edited, and writes the results back. The network owns its nodes and links, while the
 * nodes' in and out lists and the two maps from document objects hold plain pointers that must be
 * cleared before an item is destroyed. Hook and Unhook keep a link's ends and its nodes' lists in
 * step. The owner pointer set on adding lets later calls ignore items of another network.
 */
#include "KoNetwork.h"

#include <algorithm>

namespace kit {

namespace {

// Keeps the order of the remaining items and does nothing when the item is absent.
template <class T>
void EraseOne(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

}  // namespace

void CKoNetworkNode::Commit(CKoLayoutDocument& document)
{
    // Nodes made without a document object, such as the layout's dummies, have nothing to move.
    if (m_object)
        document.MoveCentreTo(m_object, position);
}

CKoNetwork::CKoNetwork(const CKoLayoutDocument& document, const CKoLayoutSelection* selection)
{
    const std::size_t count = document.ObjectCount();
    // Nodes first, so that a link lying before its ends in the document still finds them.
    for (std::size_t i = 0; i < count; ++i) {
        KoObjectRef object = document.ObjectAt(i);
        if (document.KindOf(object) != KoLayoutKind::Node)
            continue;
        if (selection && !selection->Holds(object))
            continue;
        AddNode(std::make_unique<CKoNetworkNode>(object, document.BoundsOf(object).Centre()));
    }
    // Ports may sit deep inside a node, but the node map knows top-level objects. A missing port
    // gives null, which FindNode turns into no node.
    auto topLevel = [&document](KoObjectRef object) {
        // Bounded climb: a malformed parent chain must not hang the layout.
        for (std::size_t depth = 0; object && depth < 4096; ++depth) {
            KoObjectRef parent = document.ParentOf(object);
            if (!parent)
                return object;
            object = parent;
        }
        return KoObjectRef{};
    };
    for (std::size_t i = 0; i < count; ++i) {
        KoObjectRef link = document.ObjectAt(i);
        if (document.KindOf(link) != KoLayoutKind::Link)
            continue;
        if (selection && !selection->Holds(link))
            continue;
        CKoNetworkNode* from = FindNode(topLevel(document.FromPortOf(link)));
        CKoNetworkNode* to = FindNode(topLevel(document.ToPortOf(link)));
        // Two ports under one top-level object make a self-loop here. A link with an end that is
        // missing or not selected gets a null entry instead of a graph link.
        if (from && to)
            LinkNodes(from, to, link);
        else
            m_linkMap[link] = nullptr;
    }
}

CKoNetwork::~CKoNetwork() = default;

CKoNetworkNode* CKoNetwork::AddNode(std::unique_ptr<CKoNetworkNode> node)
{
    CKoNetworkNode* raw = node.get();
    raw->m_network = this;
    m_nodes.push_back(std::move(node));
    if (raw->m_object)
        m_nodeMap[raw->m_object] = raw;
    return raw;
}

void CKoNetwork::RemoveNode(CKoNetworkNode* node)
{
    if (!node || node->m_network != this)
        return;
    // Links go first, since they point at this node. RemoveLink takes the link out of the list
    // being tested, which ends the loop; a self-loop leaves both lists at once.
    while (!node->m_in.empty())
        RemoveLink(node->m_in.back());
    while (!node->m_out.empty())
        RemoveLink(node->m_out.back());
    if (node->m_object) {
        auto it = m_nodeMap.find(node->m_object);
        // A later item added for the same object takes over the map entry, so it is erased only if
        // it still names this one.
        if (it != m_nodeMap.end() && it->second == node)
            m_nodeMap.erase(it);
    }
    auto it = std::find_if(m_nodes.begin(), m_nodes.end(), [node](const auto& p) { return p.get() == node; });
    // Destroys the node, so the caller's pointer is dead from here on.
    m_nodes.erase(it);
}

CKoNetworkLink* CKoNetwork::AddLink(std::unique_ptr<CKoNetworkLink> link)
{
    CKoNetworkLink* raw = link.get();
    raw->m_network = this;
    m_links.push_back(std::move(link));
    if (raw->m_documentLink)
        m_linkMap[raw->m_documentLink] = raw;
    Hook(raw);
    return raw;
}

CKoNetworkLink* CKoNetwork::LinkNodes(CKoNetworkNode* from, CKoNetworkNode* to, KoObjectRef documentLink)
{
    if (!from || !to || from->m_network != this || to->m_network != this)
        return nullptr;
    return AddLink(std::make_unique<CKoNetworkLink>(from, to, documentLink));
}

void CKoNetwork::RemoveLink(CKoNetworkLink* link)
{
    if (!link || link->m_network != this)
        return;
    Unhook(link);
    if (link->m_documentLink) {
        auto it = m_linkMap.find(link->m_documentLink);
        if (it != m_linkMap.end() && it->second == link)
            m_linkMap.erase(it);
    }
    auto it = std::find_if(m_links.begin(), m_links.end(), [link](const auto& p) { return p.get() == link; });
    m_links.erase(it);
}

void CKoNetwork::ReverseLink(CKoNetworkLink* link)
{
    if (!link || link->m_network != this)
        return;
    // Unhook finds the lists through the current ends, so it must run before the swap. The link
    // goes to the back of its new lists, which changes the order seen by anyone walking them.
    Unhook(link);
    std::swap(link->m_from, link->m_to);
    Hook(link);
}

void CKoNetwork::DeleteSelfLoops()
{
    bool any = false;
    for (auto& link : m_links) {
        if (link->m_from != link->m_to)
            continue;
        any = true;
        Unhook(link.get());
        if (link->m_documentLink) {
            auto it = m_linkMap.find(link->m_documentLink);
            if (it != m_linkMap.end() && it->second == link.get())
                m_linkMap.erase(it);
        }
    }
    // Destroys the links in one pass, after the loop above has removed the pointers to them.
    if (any)
        std::erase_if(m_links, [](const auto& p) { return p->m_from == p->m_to; });
}

CKoNetworkNode* CKoNetwork::FindNode(KoObjectRef object) const
{
    if (!object)
        return nullptr;
    auto it = m_nodeMap.find(object);
    return it == m_nodeMap.end() ? nullptr : it->second;
}

CKoNetworkLink* CKoNetwork::FindLink(KoObjectRef documentLink) const
{
    auto it = m_linkMap.find(documentLink);
    // A link recorded without usable ends and one never seen both give null.
    return it == m_linkMap.end() ? nullptr : it->second;
}

void CKoNetwork::CommitAll(CKoLayoutDocument& document)
{
    // Nodes go first, so that links are committed when the nodes already stand in their final
    // places.
    for (auto& node : m_nodes)
        node->Commit(document);
    for (auto& link : m_links)
        link->Commit(document);
}

void CKoNetwork::Unhook(CKoNetworkLink* link)
{
    if (link->m_from)
        EraseOne(link->m_from->m_out, link);
    if (link->m_to)
        EraseOne(link->m_to->m_in, link);
}

void CKoNetwork::Hook(CKoNetworkLink* link)
{
    if (link->m_from)
        link->m_from->m_out.push_back(link);
    if (link->m_to)
        link->m_to->m_in.push_back(link);
}

}  // namespace kit
