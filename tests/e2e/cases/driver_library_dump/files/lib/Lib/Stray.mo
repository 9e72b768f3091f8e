within Other.Place;
model Stray
end Stray;
