#pragma once

#include "ExportFileAccess.h"

// For as long as it lives, the export folder's group lookups answer as the databases of a user "ann" would:
// every group is her private group, or every group is "staff", which lists "bob" as well.
class TScopedGroupFacts
{
public:
    enum TKind
    {
        Private,
        Shared
    };

    explicit TScopedGroupFacts(TKind kind)
    {
        SetFolderGroupFactsHook([kind](uid_t, gid_t group) { return kind == Private ? Own(group) : Staff(group); });
    }
    ~TScopedGroupFacts() { SetFolderGroupFactsHook({}); }
    TScopedGroupFacts(const TScopedGroupFacts&) = delete;
    TScopedGroupFacts& operator=(const TScopedGroupFacts&) = delete;

    // What the databases say of ann's private group.
    static TFolderGroupFacts Own(gid_t group)
    {
        TFolderGroupFacts facts;
        facts.GroupName = QStringLiteral("ann");
        facts.OwnerName = QStringLiteral("ann");
        facts.OwnerPrimaryGroup = group;
        facts.OthersHaveItAsPrimary = false;
        return facts;
    }

    // What they say of a group of ann's and bob's that is not ann's primary group.
    static TFolderGroupFacts Staff(gid_t group)
    {
        TFolderGroupFacts facts = Own(group + 1);
        facts.GroupName = QStringLiteral("staff");
        facts.Members = {QStringLiteral("ann"), QStringLiteral("bob")};
        return facts;
    }
};
