#pragma once

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

// The copies of a record that the form base hands to a camera's worker: the
// buffer a read fills and the value a save writes. Records may hold a
// password (FTP, e-mail, Wi-Fi, DDNS, platform access, accounts), so a copy's
// bytes are wiped before its memory is freed (DECISIONS 8).
namespace recordcopy {
// Overwrites size bytes at data with zeros; never optimised away.
void Wipe(void* data, std::size_t size);
// How many copies were wiped and freed so far (tests).
quint64 WipedCount();
void CountWiped();

template <class R>
struct Wiper
{
    void operator()(R* r) const
    {
        static_assert(std::is_trivially_destructible<R>::value, "a record is plain data");
        Wipe(r, sizeof *r);
        delete r;
        CountWiped();
    }
};

template <class R, class... A>
std::shared_ptr<R> Make(A&&... args)
{
    return std::shared_ptr<R>(new R(std::forward<A>(args)...), Wiper<R>());
}
}  // namespace recordcopy
