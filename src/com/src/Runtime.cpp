// Per-thread initialisation and the process-wide class table behind CoCreateInstance.
#include "com/Runtime.h"

#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "com/ErrorInfo.h"

namespace com {
namespace {

// Counts the CoInitialize calls not yet undone on this thread; other threads have their own count.
thread_local unsigned initializationCount = 0;

struct ClassEntry {
    CLSID classId;
    ClassFactory factory;
};

// The table is tiny (one class in the program), so a vector searched in order is enough.
struct ClassTable {
    std::mutex mutex;
    std::vector<ClassEntry> entries;
};

// Built on the first call, so registerClass also works from another file's static initialiser.
ClassTable& classTable() {
    static ClassTable table;
    return table;
}

}  // namespace

HRESULT CoInitialize(void*) noexcept {
    // The old count decides: the first call sees 0 and answers S_OK, the second sees 1 and answers
    // S_FALSE, and two CoUninitialize calls then bring the count from 2 back to 0.
    return initializationCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() noexcept {
    // Without this check the unsigned count would wrap below zero and the thread would pass for
    // initialised.
    if (initializationCount == 0)
        return;
    if (--initializationCount == 0)
        (void)SetErrorInfo(0, nullptr);
}

bool isInitialized() noexcept {
    return initializationCount > 0;
}

HRESULT CoCreateInstance(const CLSID& classId, IUnknown* outer, std::uint32_t context,
                         const IID& interfaceId, void** object) noexcept {
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (initializationCount == 0)
        return CO_E_NOTINITIALIZED;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    // Only this bit matters: context 5 (1 + 4) passes, 4 alone does not.
    if ((context & CLSCTX_INPROC_SERVER) == 0)
        return REGDB_E_CLASSNOTREG;
    try {
        // A copy taken under the lock, so the call below stays valid if another thread replaces or
        // removes the entry meanwhile.
        ClassFactory factory;
        {
            ClassTable& table = classTable();
            std::lock_guard lock(table.mutex);
            for (const ClassEntry& entry : table.entries) {
                if (entry.classId == classId)
                    factory = entry.factory;
            }
        }
        if (!factory)
            return REGDB_E_CLASSNOTREG;
        // Called outside the lock: a factory may itself create objects.
        const HRESULT result = factory(interfaceId, object);
        if (failed(result))
            *object = nullptr;
        return result;
    } catch (const std::bad_alloc&) {
        // The function is noexcept, so an exception leaving it would end the process.
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT registerClass(const CLSID& classId, ClassFactory factory) noexcept {
    if (!factory)
        return E_INVALIDARG;
    try {
        ClassTable& table = classTable();
        std::lock_guard lock(table.mutex);
        for (ClassEntry& entry : table.entries) {
            // Replacing in place keeps one entry per class id, which unregisterClass relies on
            // when it stops at the first match.
            if (entry.classId == classId) {
                entry.factory = std::move(factory);
                return S_OK;
            }
        }
        table.entries.push_back({classId, std::move(factory)});
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT unregisterClass(const CLSID& classId) noexcept {
    ClassTable& table = classTable();
    std::lock_guard lock(table.mutex);
    for (auto entry = table.entries.begin(); entry != table.entries.end(); ++entry) {
        if (entry->classId == classId) {
            table.entries.erase(entry);
            // Returns at once, because erase has invalidated the iterator.
            return S_OK;
        }
    }
    return S_FALSE;
}

}  // namespace com
