#pragma once

#include <QStringList>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

// Thrown when a hook that start-up never filled is called: a fault of the
// program's wiring, reported with the hook's name rather than passed over.
class HookNotSet : public std::logic_error {
public:
    explicit HookNotSet(const char* name)
        : std::logic_error(std::string("Nothing is connected to ") + name + " (the program's start-up left it out).")
    {
    }
};

template <typename Signature> class Hook;

// One entry of a table through which a part of the program reaches windows of
// another part without including them. The start-up fills it; a test may put
// a fake in it. Calling it empty throws HookNotSet. Where an empty entry has a
// meaning of its own (a menu entry left disabled), the caller tests it first.
template <typename R, typename... Args> class Hook<R(Args...)> {
public:
    explicit Hook(const char* name) : m_name(name) {}
    Hook(const Hook&) = default;
    Hook& operator=(const Hook&) = default;

    // Any callable of the signature, or nullptr to empty it.
    template <typename F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, Hook> &&
                 std::is_constructible_v<std::function<R(Args...)>, F>)
    Hook& operator=(F&& fn)
    {
        m_fn = std::forward<F>(fn);
        return *this;
    }

    explicit operator bool() const { return static_cast<bool>(m_fn); }
    const char* name() const { return m_name; }

    R operator()(Args... args) const
    {
        if (!m_fn)
            throw HookNotSet(m_name);
        return m_fn(std::forward<Args>(args)...);
    }

private:
    const char* m_name;
    std::function<R(Args...)> m_fn;
};

// The names of the empty hooks among a table's entries (its entries(), a std::tie of every member).
template <typename... Hooks> QStringList emptyHooks(const std::tuple<Hooks&...>& entries)
{
    QStringList names;
    std::apply([&names](const auto&... hook) { ((hook ? void() : void(names << QLatin1String(hook.name()))), ...); },
               entries);
    return names;
}

// True when a table's entries() names all its members: a table holds nothing but hooks,
// and every hook is the same size, whatever it calls.
template <typename Table> constexpr bool entriesListEveryHook()
{
    using Entries = decltype(std::declval<Table&>().entries());
    return sizeof(Table) == std::tuple_size_v<Entries> * sizeof(Hook<void()>);
}
