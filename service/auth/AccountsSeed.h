#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class SeedContext;

// Demo accounts: one per organization role, the platform's super administrator, a staff member
// with some of the console's areas, a newcomer who belongs to no organization yet, and an account
// whose e-mail address is still to be verified.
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
        // Console areas of a staff member (the super administrator has them all).
        QStringList staffAreas;
        bool emailVerified = true;
        // The profile's optional fields; empty: none.
        QString phone {};
        QString bio {};
    };

    static const QList<Account> &accounts();
    // The accounts; their staff profiles are the admin module's part of the world.
    static void run(SeedContext &context);
    static void runStaff(SeedContext &context);
};
