#pragma once

#include "line_list.h"

#include <functional>
#include <utility>

namespace pemra {

// Runs changed after every change of a listing, after the observers added before it.
class ListingFollower : public LineListObserver {
public:
    ListingFollower(LineList& listing, std::function<void()> changed) : m_listing(listing), m_changed(std::move(changed))
    {
        m_listing.AddObserver(this);
    }
    ~ListingFollower() override { m_listing.RemoveObserver(this); }
    ListingFollower(const ListingFollower&) = delete;
    ListingFollower& operator=(const ListingFollower&) = delete;

private:
    void LinesAppended(std::size_t) override { m_changed(); }
    void LineRemoved(std::size_t) override { m_changed(); }
    void LinesReplaced() override { m_changed(); }

    LineList& m_listing;
    std::function<void()> m_changed;
};

}  // namespace pemra
