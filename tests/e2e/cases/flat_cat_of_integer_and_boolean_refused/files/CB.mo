// Arrays whose element types do not promote to one another are not joined.
model CB
  Integer j[4] = cat(1, {1, 2}, {true, false});
end CB;
