-- Keys the service makes for itself (SecretStore), kept so signed addresses survive a restart.
CREATE TABLE service_secrets (
    name TEXT PRIMARY KEY,
    value ${bytes} NOT NULL
);
