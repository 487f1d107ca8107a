-- One subscription per organization; none means the free plan.
CREATE TABLE organization_subscriptions (
    organization_id TEXT PRIMARY KEY REFERENCES organizations(id) ON DELETE CASCADE,
    plan TEXT NOT NULL,
    status TEXT NOT NULL,
    current_period_end BIGINT,
    updated_at BIGINT NOT NULL
);

-- A checkout page's single-use address. Only the SHA-256 of its token is kept, so the table
-- alone cannot confirm a payment.
CREATE TABLE billing_checkouts (
    token_hash TEXT PRIMARY KEY,
    organization_id TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    plan TEXT NOT NULL,
    created_at BIGINT NOT NULL,
    expires_at BIGINT NOT NULL,
    used_at BIGINT
);
CREATE INDEX billing_checkouts_organization ON billing_checkouts(organization_id);
