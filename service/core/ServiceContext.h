#pragma once

#include "Clock.h"

class Database;
class MailOutbox;
class ObjectStore;
class OrganizationAccess;
class TokenStore;
class Users;
class WebSocketHub;
struct ServiceConfig;

// What every domain module may use, built once by ServiceCore before the modules install their
// routes. Stores only one domain needs are that module's own; these are the ones several share
// (accounts and sessions are read by the router and the realtime channel for every request).
struct ServiceContext
{
    Database &db;
    const ServiceConfig &config;
    Clock clock;
    Users &users;
    TokenStore &tokens;
    OrganizationAccess &organizations;
    WebSocketHub &hub;
    MailOutbox &outbox;
    ObjectStore &objects;
};
