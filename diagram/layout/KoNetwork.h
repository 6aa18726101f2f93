#pragma once
// The layout graph: one node per top-level object that a layout places, one link per
// document link between two such objects. Layouts add dummy nodes and links, reverse
// links and hang their working records on it; at the end each node moves its object.
#include <memory>
#include <unordered_map>
#include <vector>

#include "KoLayoutDocument.h"

namespace kit {

class CKoNetwork;
class CKoNetworkLink;
struct KoNodeLayoutData;
struct KoLinkLayoutData;

class CKoNetworkNode {
public:
    // object nullptr makes a dummy node.
    explicit CKoNetworkNode(KoObjectRef object = nullptr, KoLayoutPoint position = {})
        : position(position), m_object(object)
    {
    }
    virtual ~CKoNetworkNode() = default;
    CKoNetworkNode(const CKoNetworkNode&) = delete;
    CKoNetworkNode& operator=(const CKoNetworkNode&) = delete;

    CKoNetwork* Network() const { return m_network; }
    KoObjectRef Object() const { return m_object; }
    bool IsDummy() const { return m_object == nullptr; }
    const std::vector<CKoNetworkLink*>& InLinks() const { return m_in; }
    const std::vector<CKoNetworkLink*>& OutLinks() const { return m_out; }

    // Moves the object so that its centre lies on `position`.
    virtual void Commit(CKoLayoutDocument& document);

    KoLayoutPoint position;                  // the object's centre when built; the layout's result
    KoNodeLayoutData* layoutData = nullptr;  // working record of the running layout

private:
    friend class CKoNetwork;
    CKoNetwork* m_network = nullptr;
    KoObjectRef m_object;
    std::vector<CKoNetworkLink*> m_in;
    std::vector<CKoNetworkLink*> m_out;
};

class CKoNetworkLink {
public:
    CKoNetworkLink(CKoNetworkNode* from, CKoNetworkNode* to, KoObjectRef documentLink = nullptr)
        : m_from(from), m_to(to), m_documentLink(documentLink)
    {
    }
    virtual ~CKoNetworkLink() = default;
    CKoNetworkLink(const CKoNetworkLink&) = delete;
    CKoNetworkLink& operator=(const CKoNetworkLink&) = delete;

    CKoNetwork* Network() const { return m_network; }
    CKoNetworkNode* From() const { return m_from; }
    CKoNetworkNode* To() const { return m_to; }
    // For the pieces of a split link: the link that was split.
    KoObjectRef DocumentLink() const { return m_documentLink; }

    // Links keep their stroke until the layout routes them.
    virtual void Commit(CKoLayoutDocument& document) { (void)document; }

    KoLinkLayoutData* layoutData = nullptr;  // working record of the running layout

private:
    friend class CKoNetwork;
    CKoNetwork* m_network = nullptr;
    CKoNetworkNode* m_from;
    CKoNetworkNode* m_to;
    KoObjectRef m_documentLink;
};

class CKoNetwork {
public:
    CKoNetwork() = default;
    // The graph of the document, or of the objects the selection holds.
    explicit CKoNetwork(const CKoLayoutDocument& document, const CKoLayoutSelection* selection = nullptr);
    ~CKoNetwork();
    CKoNetwork(const CKoNetwork&) = delete;
    CKoNetwork& operator=(const CKoNetwork&) = delete;

    CKoNetworkNode* AddNode(std::unique_ptr<CKoNetworkNode> node);
    // Removes the node with all its links and destroys them.
    void RemoveNode(CKoNetworkNode* node);
    // Appends an existing link and enters it in its ends' lists.
    CKoNetworkLink* AddLink(std::unique_ptr<CKoNetworkLink> link);
    // nullptr unless both nodes belong to this graph.
    CKoNetworkLink* LinkNodes(CKoNetworkNode* from, CKoNetworkNode* to, KoObjectRef documentLink = nullptr);
    void RemoveLink(CKoNetworkLink* link);
    // Swaps the ends; the link goes to the end of its new ends' lists.
    void ReverseLink(CKoNetworkLink* link);
    void DeleteSelfLoops();

    CKoNetworkNode* FindNode(KoObjectRef object) const;
    // nullptr also for a document link whose ends did not both become nodes.
    CKoNetworkLink* FindLink(KoObjectRef documentLink) const;
    bool HasLinkEntry(KoObjectRef documentLink) const { return m_linkMap.count(documentLink) != 0; }

    std::size_t NodeCount() const { return m_nodes.size(); }
    std::size_t LinkCount() const { return m_links.size(); }
    CKoNetworkNode* Node(std::size_t i) const { return m_nodes[i].get(); }
    CKoNetworkLink* Link(std::size_t i) const { return m_links[i].get(); }

    // Every node, then every link, applies its result to the document.
    void CommitAll(CKoLayoutDocument& document);

private:
    void Unhook(CKoNetworkLink* link);
    void Hook(CKoNetworkLink* link);

    std::vector<std::unique_ptr<CKoNetworkNode>> m_nodes;
    std::vector<std::unique_ptr<CKoNetworkLink>> m_links;
    std::unordered_map<KoObjectRef, CKoNetworkNode*> m_nodeMap;
    std::unordered_map<KoObjectRef, CKoNetworkLink*> m_linkMap;
};

}  // namespace kit
