#pragma once

#include <QList>
#include <QString>

class SeedContext;

// Demo accounts: one per organization role and a platform staff member.
class AccountsSeed
{
public:
    struct Account
    {
        QString handle;
        QString email;
        QString firstName;
        QString lastName;
        QString accountRole;
        // Staff role on the platform console; empty for everyone else.
        QString staffRole;
    };

    static const QList<Account> &accounts();
    static void run(SeedContext &context);
};
