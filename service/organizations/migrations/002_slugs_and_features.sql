ALTER TABLE organizations ADD COLUMN slug TEXT;
-- JSON object of feature key to boolean; NULL until the organization saves one: no map means the
-- default table, while a missing key in a saved map means on.
ALTER TABLE organizations ADD COLUMN enabled_features TEXT;
CREATE UNIQUE INDEX organizations_slug ON organizations(slug) WHERE slug IS NOT NULL;
