// Worker threads look objects up and open them while the user-interface thread appends and removes.
// Run under ThreadSanitizer by tests/tsan.sh.
#include "platform/framework/Configs.h"
#include "platform/framework/InforProject.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(StoreThreads, ReadersRunWhileOneWriterAppends)
{
    CInforProject store;
    constexpr int kSeed = 50;
    constexpr int kAppended = 2000;
    for (int i = 0; i < kSeed; ++i) {
        auto* config = new CPltSettingConfig;
        config->m_bRotate = i;
        store.AppendInforObject(config);
    }
    std::atomic<bool> done{false};
    std::atomic<long> opened{0};

    auto reader = [&] {
        long local = 0;
        do {  // at least one whole pass, however early the writer finishes
            for (const CInforDbObjectID& id : store.ObjectIds()) {
                const CInforDbObjectID again = store.FromHandle(id.GetHandle());
                HlSmartPtr<CInforObject> object = again.SafeOpenObject(0);
                if (!object)
                    continue;  // erased meanwhile
                HlSmartPtr<CPltSettingConfig> typed(object);
                local += typed->m_bRotate >= 0 ? 1 : 0;
            }
        } while (!done.load());
        opened += local;
    };
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back(reader);

    for (int i = 0; i < kAppended; ++i) {
        auto* config = new CPltSettingConfig;
        config->m_bRotate = kSeed + i;  // written before the object is published
        const CInforDbObjectID id(store.AppendInforObject(config));
        if (i % 10 == 0)
            store.RemoveInforObject(id);
        if (i % 100 == 0)
            store.Purge();
    }
    done = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_GT(opened.load(), 0);
    EXPECT_EQ(store.GetObjectNum(), kSeed + kAppended - kAppended / 10);
}

}  // namespace
