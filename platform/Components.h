// The ownership tree of the contract's objects: a form owns its controls and frees them
// when it goes. Part of the contract between the program and each side of the platform
// layer (Controls.h), with nothing of a side in it.
#pragma once

#include <functional>
#include <vector>

// The root of everything that a handler can be told about as its sender.
class TObject {
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject *Sender)>;

// Something with an owner: an owner frees what it owns when it goes (newest first), and a
// component freed earlier leaves its owner's list.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent *owner);
    ~TComponent() override;
    TComponent *Owner() const { return m_owner; }
    // What it owns, oldest first.
    int ComponentCount() const { return int(m_components.size()); }
    TComponent *Components(int index) const { return m_components[std::size_t(index)]; }
    // Frees everything this component owns; an owner whose own parts hold native resources
    // calls it before freeing them.
    void DestroyComponents();

private:
    TComponent *m_owner;
    std::vector<TComponent *> m_components;
};
