// Owners free what they own, newest first.
#include "Components.h"

#include <algorithm>

TComponent::TComponent(TComponent *owner) : m_owner(owner)
{
    if (m_owner)
        m_owner->m_components.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (m_owner) {
        auto &siblings = m_owner->m_components;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents()
{
    while (!m_components.empty()) {
        TComponent *newest = m_components.back();
        delete newest; // leaves the list itself
    }
}
