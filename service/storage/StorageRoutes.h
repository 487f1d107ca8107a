#pragma once

class ApiRouter;
class ObjectStore;

// The object store's own addresses (see service/README.md):
//   POST /api/storage/upload-url     a form for the signed-in user's own files
//   POST /api/storage/objects        receives a form post (its policy is its credential)
//   GET  /api/storage/download-url   a download address for one of the user's own files
//   GET  /api/storage/objects/{key}  serves a signed download address
class StorageRoutes
{
public:
    static void install(ApiRouter &router, ObjectStore &store);
};
