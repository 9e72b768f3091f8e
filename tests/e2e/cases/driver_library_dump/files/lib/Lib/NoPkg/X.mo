model X
end X;
